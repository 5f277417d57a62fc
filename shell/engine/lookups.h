#pragma once
// Resolving what a user typed into a code or name field: one master record into
// result1/result2, one goods item into sp_info. A lookup succeeds only when
// exactly one row matches; typed codes and names match ASCII letters
// case-insensitively, everything else as typed (blanks included). They read
// the account set and write nothing.
#include <QString>
#include <QVariant>

// kind: dqbm, wldw, flbm, ckbm, bmbm, ygbm, xjyhbm, sybm, fybm, ckflbm, wlflbm,
// spbm, project; mode "mc" by name, "bm" by code. True when exactly one record
// matched: result1 := its code, result2 := its name. Otherwise false and both
// unchanged (also for a value that is blank, or an unknown kind or mode).
bool lookup_code_name(const QString& kind, const QString& value, const QString& mode);

// mode "bm" by code, "tm" by barcode, "mc" by name. True when exactly one goods
// item matched; sp_info then holds it (zxjj the latest purchase price, ysj1
// the preset sale price). Otherwise false with sp_info unchanged.
bool lookup_goods(const QString& value, const QString& mode);

// As lookup_goods, plus the user-defined texts, with the partner's own last
// prices in place of the goods record's: zxjj the last purchase price and ysj1
// the last sale price to this partner (0 when there is none, or no partner),
// buyprice_th/saleprice_th the last purchase-return and sales-return prices.
bool lookup_goods_price(const QString& value, const QString& mode, const QString& partner);

// Columns that the shared lookups and postings read must not be null: a null
// is a conversion error, thrown as db::DbError so the caller's transaction
// rolls back like on any database error.
QString required_text(const QVariant& v, const char* column);
double required_number(const QVariant& v, const char* column);

#pragma once
// What partners owe, looked at over time: the partner analysis (客户往来分析:
// sales and money received in a period, and the receivable or payable at its
// end, marked when it passes the partner's credit limit) and the receivables
// ageing (帐龄分析: each chosen partner's net receivable at a cut-off date
// split into eight age buckets whose widths the user keeps in fxqj).
//
// Both count a document by the net receivable rule (receivable_effects()), and
// both read the documents by identifier from the first one dated from the
// start of their window onward, so that documents after the window roll the
// balances back whatever order they were entered in.
// Each document kind is one grouped statement that sums je and sfje (and the
// discount yhje of the kinds whose save took it off the balance) over date
// spans per partner, merged into the partner rows.
#include <QDate>
#include <QSet>
#include <QString>
#include <QVector>

#include "views/rowset.h"

namespace db {
class Connection;
}

namespace statistics {

// A span of document dates, both ends included; an invalid date leaves that
// end open.
struct DateSpan {
  QDate from;
  QDate to;
};

// The grouped statement of one kind over the documents from `firstId` on:
// per partner (dwbm) and per span i the sums je<i> and sf<i> of je and sfje
// of the posted documents dated in it, and yh<i> of yhje when the kind's
// receivable effect counts it. The adds are the caller's.
views::Source span_source(int djlx, qint64 firstId, const QVector<DateSpan>& spans);

// ------------------------------------------------------------------ 客户往来分析

// The period of the analysis: an empty start is 2007-01-01, an empty end
// today by the computer's clock.
QString partner_analysis_start(const QString& start);
QString partner_analysis_end(const QString& end);

// One row per partner in use (dwbm, dwmc, qmys, qmyf, ysksx) with xsje
// (sales in the period), hkje (money received in it), ysk and yfk (the net
// receivable at the period's end on one side) and zz (1 when ysk is above a
// credit limit above 0). Dates yyyy-MM-dd. Throws db::DbError.
void partner_analysis(db::Connection& c, const QString& start, const QString& end, views::RowSet& rows);

// ------------------------------------------------------------------ 帐龄分析

inline constexpr int kAgeingPeriods = 8;

struct AgeingPeriod {
  int id = 0;
  QString mc;  // the label, the title of the bucket's column
  int ts = 0;  // width in days
  QString storedMc;
  int storedTs = 0;
};

// The eight periods ordered by id.
QVector<AgeingPeriod> read_ageing_periods(db::Connection& c);
// A width typed for the period at `index`: empty, below 0 or above 10000
// becomes 1; the labels of that period and every later one are written
// again from the widths. False, changing nothing, when the text is not a
// whole number.
bool edit_ageing_width(QVector<AgeingPeriod>& periods, int index, const QString& text);
// Writes the periods changed since they were read, in one transaction; they
// then hold their values as stored. Returns how many were written.
int save_ageing_periods(db::Connection& c, QVector<AgeingPeriod>& periods);

// The ageing at `cutoff` of the partners in use whose codes are in `chosen`,
// in code order: dwbm, dwmc, qmys (the net receivable now), ys0 (documents
// after the cut-off), ys1 … ys8 and yshj. `titles` gets the eight labels.
// Throws db::DbError.
void receivables_ageing(db::Connection& c, const QDate& cutoff, const QSet<QString>& chosen, views::RowSet& rows,
                        QStringList* titles = nullptr);

// Splits a row's net receivable at the cut-off (qmys less ys0) over the
// buckets 1 to 7 newest first, each keeping no more than its documents
// explain and nothing of the other sign; the rest goes to bucket 8.
void allocate_ageing(views::RowSet& rows, int row);

}  // namespace statistics

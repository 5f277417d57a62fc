#pragma once
// The stock statistics of a period, computed without a window: the in, out
// and balance statistics (Tjxctj) and the statistics by document kind
// (Tqnjxctj). Both start from the goods in use and the current stock of the
// chosen warehouse (or of all), merge one grouped statement per stock
// movement of the period, and roll the current stock back by the movements
// dated after the period's end. Only posted documents count; a reversed
// document and its negated copy cancel. Each movement counts once, when and
// as it moved the stock: a product issue as any issue, a purchase receipt or
// sales bill that left its goods to the warehouse's review by its pending
// document once that is posted, never by its own lines (which count as
// purchases and sales all the same). With a warehouse chosen, a stock
// movement counts where its save posted the line (the stock table holds
// that), whatever the multi-warehouse switches say now; the purchases and
// sales of the period by their header's warehouse.
#include "views/rowset.h"
#include "views/statwindow.h"

namespace db {
class Connection;
enum class Engine;
}

namespace statistics::stock {

// Kept parameters: para1 start, para2 end, para3 warehouse (empty: all);
// mode 1 every goods item in use, 2 only the goods ticked for statistics.
// Rows keyed by spbm: purchases jh1/jhje1/jhjj, sales xs1/xsje1/xsjj, their
// cost cbje and gross profit ml, the stock at the end kcsl/kcje/kcjj.
void compute_jxctj(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);

// Kept parameters: para1 start, para2 end, para3 warehouse. Rows keyed by
// spbm: the stock at the start kcsl0, the books' opening amount kcje0, one
// quantity and amount pair per source (jhd/jhdje …), the totals in rk1/rkje1
// and out ck1/ckje1, the stock at the end kcsl/kcje.
void compute_qnjxctj(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);

// The statements of each, in the order they are merged: the current stock
// first, then one statement per line table, which reads each line once for
// the period and after its end and for every side of its table, written for
// the engine (the account set's unless told).
QVector<views::Source> jxctj_sources(const views::StatParams& p, db::Engine engine);
QVector<views::Source> jxctj_sources(const views::StatParams& p);
QVector<views::Source> qnjxctj_sources(const views::StatParams& p, db::Engine engine);
QVector<views::Source> qnjxctj_sources(const views::StatParams& p);

// The quantities of the best and slow sellers, for every goods item: the
// current stock kcsl (chosen warehouse para3, or all), the net movement of
// every stock movement in the period rkck1 and after its end rkck0, net
// purchases jh1 and net sales xs1 (settlements included) of the period, each
// line table read once.
QVector<views::Source> sellers_sources(const views::StatParams& p, db::Engine engine);
QVector<views::Source> sellers_sources(const views::StatParams& p);

// The layout kind of the statistics by document kind.
inline constexpr int kQnjxctjLayout = 300;

}  // namespace statistics::stock

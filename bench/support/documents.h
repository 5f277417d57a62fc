#pragma once
// What the save benchmarks save: the goods lines of a document, the records
// they name and the session they are saved in.
#include <QDate>
#include <QString>

#include <vector>

namespace db {
class Connection;
}

namespace bench {

struct Line {
  QString spbm;
  QString ph;
  double qty;
  double cost;
  QDate scrq;
};

// `count` lines of goods G01, G02 …, the last `batches` of them kept in
// batch P1; line i moves `base` + i % 3 at a unit cost of 1.25 i.
std::vector<Line> document_lines(int count, int batches, double base);
// Warehouse W1, partner P1, cash account 01 and each line's goods (costed by
// batch when the line has a batch); with `stock`, that much of each goods
// item received into W1 at the line's cost.
void add_masters(db::Connection& c, const std::vector<Line>& lines, double stock = 0);
// The session the documents are saved in: logged in on `day` by operator 1,
// "bench", the books opened on the first of its year.
void log_in(const QDate& day);

}  // namespace bench

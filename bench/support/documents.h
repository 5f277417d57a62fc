#pragma once
// What the save benchmarks save: the goods lines of a document, the records
// they name and the session they are saved in.
#include <QDate>
#include <QString>

#include <vector>

#include "bench/support/raw.h"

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

// What a raw save opens with, as the layer's save does: the transaction and
// the header lock with the settings read under it, the next id, the day's next number of the kind
// ("JH-2026-12-10-7") and the reads that it is free (`posted`: also among the
// posted documents, as the saves with drafts ask).
struct RawDocument {
  double id;
  QString number;
};
RawDocument raw_open_document(Raw& r, bool sqlite, int djlx, const char* prefix, const QDate& day, bool posted);
// The settings a step reads again under the header lock.
inline const char* const kSettingsRead = "select okflag, KG10, jhd_inflag, xsd_outflag from xtpz where id=1";

// The save's check that every record a document names is still there: one
// statement over the master tables, each kind's codes in a list padded to a
// power of two, as the layer binds them. Made once, run in each raw save.
struct CodeList {
  int kind;  // the layer's number of the kind of record
  const char* table;
  const char* column;
  std::vector<QString> codes;
};
class CodeRead {
 public:
  explicit CodeRead(const std::vector<CodeList>& lists);
  void run(Raw& r) const;

 private:
  QByteArray sql_;
  Params values_;
};
// The codes of the lists' goods lines (kind 10, spbm).
CodeList goods_codes(const std::vector<Line>& lines);

}  // namespace bench

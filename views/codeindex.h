#pragma once
// Codes to numbers (a row, a column), found whatever the case of their ASCII
// letters and nothing else folded, as code_key() folds them. Folding is done
// while hashing and comparing, so a lookup builds no string: the statistics
// look up a code for every row of every statement they read. The first of
// codes equal but for case keeps its number.
//
//   CodeIndex index;
//   index.insert(u"A01", 0);
//   index.find(u"a01");        // 0
//   index.find(query, 1);      // the code in column 1 of the query's row
#include <QString>
#include <QStringView>

#include <vector>

namespace db {
class Query;
}

namespace views {

class CodeIndex {
 public:
  // trim: blanks at both ends of a code are dropped (as QString::trimmed()
  // drops them), when adding and when looking up.
  explicit CodeIndex(bool trim = false) : trim_(trim) {}

  // Empties the index; its buffers keep their size for the next filling.
  void clear();
  qsizetype size() const { return count_; }

  // False, and nothing added, when an equal code is there already.
  bool insert(QStringView code, int value);
  bool insert_utf8(const char* s, qsizetype n, int value);
  // The value of a code; -1 when it has none.
  int find(QStringView code) const;
  int find_utf8(const char* s, qsizetype n) const;
  // The code held in a column of the query's current row (text read as its
  // bytes; a null as the empty code, a number as its text).
  int find(const db::Query& q, int column) const;

 private:
  // A code's place in keys_: its length and value (two units each), then
  // the code folded; a lookup reads one slot and one run of keys_.
  struct Slot {
    quint32 hash;
    quint32 at;  // in keys_, + 1; 0 is empty
  };
  QStringView prepared(QStringView code) const { return trim_ ? code.trimmed() : code; }
  // The slot holding an equal code, or the empty slot where it would go.
  qsizetype slot(QStringView code, quint32 hash) const;
  int value_at(quint32 at) const;
  void grow();

  bool trim_;
  qsizetype count_ = 0;
  std::vector<char16_t> keys_;
  std::vector<Slot> slots_;
};

}  // namespace views

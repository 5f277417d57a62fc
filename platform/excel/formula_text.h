#pragma once
// Whether a formula can give nothing but text, told from the formula and the
// cells of its own sheet, never by working it out. A workbook saved without
// its formulas worked out stores 0 for each; where no number can be a
// formula's result, that stored number is no value of the cell. Any formula
// that can give a number (or whose result cannot be told) keeps its stored
// value. Shared by the readers of both workbook formats.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <QVector>

#include <utility>

namespace excel {

// A block of cells a formula names on its own sheet, rows and columns from 0.
// A relative edge moves with the cell the formula is judged at (a formula
// filled down is kept once for all its cells): by that cell's shift.
struct CellBlock {
  enum Edge : quint8 { Top = 1, Left = 2, Bottom = 4, Right = 8 };
  qint32 top = 0, left = 0, bottom = 0, right = 0;
  quint8 relative = 0;
};

// What a formula can give, by its last step.
struct FormulaResult {
  enum Kind : quint8 {
    Any,    // a number can be its result (or a truth value, an error, or it cannot be told)
    Text,   // nothing but text
    Cells,  // what the blocks hold: only text when every cell of them holds text
  };
  Kind kind = Any;
  QVector<CellBlock> blocks;
  // Where a shifted row or column wraps round (the binary formats keep a
  // relative edge as an offset that does); 0: past the sheet's edge it is
  // no cell.
  int rowWrap = 0, columnWrap = 0;
};

// What a worksheet function gives, for the judgement.
enum class FunctionRole : quint8 {
  Any,        // can give a number (LEN, VALUE, SUM …), or what it gives is not followed (CELL, INFO …)
  Text,       // nothing but text: CONCATENATE, LEFT, TEXT …
  If,         // its 2nd and 3rd arguments (without a 3rd, FALSE)
  Ifs,        // every 2nd argument
  Choose,     // the 2nd argument on
  Switch,     // the results and the default
  Either,     // both arguments: IFERROR, IFNA
  VLookup,    // a column of its table
  HLookup,    // a row of its table
  Lookup,     // its result vector (the 3rd argument, or the 2nd)
  Index,      // the cells of its array the indexes pick
  XLookup,    // its return array, and the value when nothing is found
  Offset,     // the block its constant offsets give
  Hyperlink,  // the friendly name, or the link
  First,      // the cells of its first argument, rearranged: SORT, UNIQUE, TRANSPOSE …
  Filter,     // its array, and the value when nothing is left
  All,        // every argument: VSTACK, HSTACK
  Last,       // its last argument: LET
};
// A function by its name, compared without case or an "_xlfn." prefix.
FunctionRole function_role(QStringView name);
// A function by its number in a binary formula.
FunctionRole function_role(int number);
// How many arguments a binary formula's call of a fixed-argument function
// takes; -1 when the function takes a varying number or is unknown.
int fixed_arguments(int number);

// Follows a formula's steps in reverse Polish order (operands pushed, each
// operator and function taking its arguments off) keeping what each value
// can be: any value, only text, or what some cells hold. Its stack is its
// own, so a formula of any depth takes time that grows with its length. A
// step it cannot follow leaves the result Any.
class ResultStack {
 public:
  // Other: arithmetic and comparisons, giving a number or a truth value.
  enum class Op : quint8 { Join, Other, Range, Union, Intersection };
  void text();                      // a text constant
  void other();                     // a truth value, an error, an array, a name, another sheet's cell …
  void number(double v);            // a number constant (a lookup's index may be one)
  void missing();                   // an argument left out
  void block(const CellBlock& b);   // cells of the formula's own sheet
  void name(const QString& n);      // a name (a binary formula calls newer functions by one)
  void binary(Op op);
  void negate();                    // a minus sign
  void percent();
  void call(FunctionRole role, int args);
  void call(int number, int args);  // by number; 255: by the name its first argument is
  void fail() { failed_ = true; }
  FormulaResult result() const;

 private:
  struct Value {
    FormulaResult::Kind kind = FormulaResult::Any;
    int first = -1, last = -1;  // Cells: a list of blocks in nodes_
    bool single = false;        // Cells: one block, as named
    bool constant = false;      // a number constant …
    bool missing = false;       // … or an argument left out
    double v = 0;
    int name = -1;              // in names_
  };
  struct Node {
    CellBlock b;
    int next = -1;
  };
  void push(const Value& v) { stack_.append(v); }
  Value cells(const CellBlock& b);
  bool popTwo(Value& a, Value& b);
  QVarLengthArray<Value, 16> stack_;
  QVarLengthArray<Node, 8> nodes_;
  QStringList names_;
  bool failed_ = false;
};

// A formula as an .xlsx keeps it, read in one pass, on the sheet named
// `sheet`: a reference that names that sheet, or a span of sheets from it to
// itself (quoted or not, in any letter case), is one of its own cells.
FormulaResult formula_result(QStringView formula, QStringView sheet);

// The cells of a sheet that hold text, and the formula cells with a number
// stored whose result is what cells hold. A cell holds text when the file
// keeps a text in it, or a number for a formula that gives nothing but text;
// any other formula cell holds what it stores. A formula naming only cells
// read before it (the sheet is read row by row) is told at once; one naming
// cells further on waits until the whole sheet is read (settle()).
class FormulaCells {
 public:
  void markText(int row, int column);
  // What a formula cell with a number stored gives by `r` at the shift its
  // place gives: Text or Any, or Cells while cells it names are unread.
  FormulaResult::Kind tell(const FormulaResult& r, int row, int column, int rowShift, int columnShift);
  // A formula's result, kept for the cells that wait on it.
  int addResult(FormulaResult r);
  const FormulaResult& result(int i) const { return results_[i]; }
  // A formula cell that waits, judged by result `result`.
  void addCell(int row, int column, int style, double stored, int result, int rowShift, int columnShift);
  // The sheet is read: every cell can be told.
  void readAll();
  void settle();
  struct Waiting {
    qint32 row, column, style, result, rowShift, columnShift;
    double stored;
    bool text = false;  // by settle(): every cell it names holds text
  };
  const QVector<Waiting>& waiting() const { return waiting_; }
  qint64 bytes() const;

 private:
  struct Run {  // rows top..bottom of a column hold text
    qint32 top, bottom;
  };
  enum class Holds : quint8 { Text, Other, Unread };
  // Where a result's block lies at a shift; false past the sheet's edge.
  static bool place(const FormulaResult& r, const CellBlock& b, int rowShift, int columnShift, CellBlock& out);
  Holds holds(const CellBlock& b, int row, int column);
  bool allText(const CellBlock& b);
  void reach(int row, int column);
  QVector<QVector<Run>> columns_;  // the runs of text of each column, from the top
  qint64 runs_ = 0;
  // Where reading has come to: a formula there can be told by the cells
  // before it, while the sheet comes in order.
  qint32 row_ = -1, column_ = -1;
  bool ordered_ = true;
  QVector<FormulaResult> results_;
  qint64 blocks_ = 0;
  QVector<Waiting> waiting_;
  QHash<std::pair<quint64, quint32>, bool> checked_;
  // The columns looked at over a whole sheet; past it (a sheet built to make
  // this slow) blocks are taken to hold other values, and the formulas keep
  // their stored results.
  qint64 budget_ = qint64(1) << 25;
};

}  // namespace excel

#include "platform/excel/formula_text.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <utility>

namespace excel {

// ---------------------------------------------------------------------------
// Functions

namespace {

struct Function {
  const char* name;
  int number;  // in binary formulas; -1 for those called there by name
  FunctionRole role;
};

using enum FunctionRole;

// Every function not listed can give a number (LEN, VALUE, CELL and INFO
// among them: what CELL and INFO give depends on their first argument).
constexpr Function kFunctions[] = {
    // Nothing but text.
    {"DOLLAR", 13, Text}, {"FIXED", 14, Text}, {"REPT", 30, Text}, {"MID", 31, Text}, {"TEXT", 48, Text},
    {"CHAR", 111, Text}, {"LOWER", 112, Text}, {"UPPER", 113, Text}, {"PROPER", 114, Text}, {"LEFT", 115, Text},
    {"RIGHT", 116, Text}, {"TRIM", 118, Text}, {"REPLACE", 119, Text}, {"SUBSTITUTE", 120, Text}, {"T", 130, Text},
    {"CLEAN", 162, Text}, {"USDOLLAR", 204, Text}, {"REPLACEB", 207, Text}, {"LEFTB", 208, Text},
    {"RIGHTB", 209, Text}, {"MIDB", 210, Text}, {"ASC", 214, Text}, {"DBCS", 215, Text}, {"JIS", -1, Text},
    {"ADDRESS", 219, Text}, {"CONCATENATE", 336, Text}, {"DATESTRING", 352, Text}, {"NUMBERSTRING", 353, Text},
    {"ROMAN", 354, Text}, {"PHONETIC", 360, Text}, {"BAHTTEXT", 368, Text}, {"RMB", -1, Text},
    {"CONCAT", -1, Text}, {"TEXTJOIN", -1, Text}, {"UNICHAR", -1, Text}, {"FORMULATEXT", -1, Text},
    {"BASE", -1, Text}, {"DEC2BIN", -1, Text}, {"DEC2HEX", -1, Text}, {"DEC2OCT", -1, Text},
    {"BIN2HEX", -1, Text}, {"BIN2OCT", -1, Text}, {"HEX2BIN", -1, Text}, {"HEX2OCT", -1, Text},
    {"OCT2BIN", -1, Text}, {"OCT2HEX", -1, Text}, {"ENCODEURL", -1, Text}, {"TEXTBEFORE", -1, Text},
    {"TEXTAFTER", -1, Text}, {"TEXTSPLIT", -1, Text}, {"VALUETOTEXT", -1, Text}, {"ARRAYTOTEXT", -1, Text},
    {"WEBSERVICE", -1, Text}, {"REGEXEXTRACT", -1, Text}, {"REGEXREPLACE", -1, Text},
    // Those that give one of their arguments.
    {"IF", 1, If}, {"CHOOSE", 100, Choose}, {"IFS", -1, Ifs}, {"SWITCH", -1, Switch}, {"IFERROR", -1, Either},
    {"IFNA", -1, Either}, {"HYPERLINK", 359, Hyperlink}, {"LET", -1, Last},
    // Those that look cells up.
    {"LOOKUP", 28, Lookup}, {"INDEX", 29, Index}, {"OFFSET", 78, Offset}, {"HLOOKUP", 101, HLookup},
    {"VLOOKUP", 102, VLookup}, {"XLOOKUP", -1, XLookup},
    // Those that give their arguments' cells rearranged.
    {"TRANSPOSE", 83, First}, {"SORT", -1, First}, {"SORTBY", -1, First}, {"UNIQUE", -1, First},
    {"TAKE", -1, First}, {"DROP", -1, First}, {"CHOOSEROWS", -1, First}, {"CHOOSECOLS", -1, First},
    {"TOCOL", -1, First}, {"TOROW", -1, First}, {"FILTER", -1, Filter}, {"VSTACK", -1, All}, {"HSTACK", -1, All},
};

// The argument count of each function a binary formula calls with a fixed
// number of them, by its number: a digit, or "." for a varying count.
constexpr char kFixedArguments[] =
    "..11......0....1111011111112..231100..12333333.32............3.0"
    ".33111.1110111.....1..1..........211.....1.....1111..214.1....11"
    "1111........1134..................1112..................1....31."
    "...33.13.......4..312211.....0.......1111113........1.......2..."
    ".....1.........1.42223313331124324333413131233422222232222224..."
    ".....2222..22....2....11..21..4312......1.......1";

}  // namespace

FunctionRole function_role(QStringView name) {
  static const QVector<Function> byName = [] {
    QVector<Function> out(std::begin(kFunctions), std::end(kFunctions));
    std::sort(out.begin(), out.end(), [](const Function& a, const Function& b) { return qstrcmp(a.name, b.name) < 0; });
    return out;
  }();
  // Functions newer than the file format carry prefixes: _xlfn._xlws.SORT.
  for (bool more = true; more;) {
    more = false;
    for (const char* prefix : {"_xlfn.", "_xlws."})
      if (name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
        name = name.mid(6);
        more = true;
      }
  }
  const auto at = std::lower_bound(byName.cbegin(), byName.cend(), name, [](const Function& f, QStringView n) {
    return QLatin1String(f.name).compare(n, Qt::CaseInsensitive) < 0;
  });
  return at != byName.cend() && QLatin1String(at->name).compare(name, Qt::CaseInsensitive) == 0 ? at->role : Any;
}

FunctionRole function_role(int number) {
  for (const Function& f : kFunctions)
    if (f.number == number) return f.role;
  return Any;
}

int fixed_arguments(int number) {
  if (number < 0 || number >= int(sizeof kFixedArguments) - 1) return -1;
  const char c = kFixedArguments[number];
  return c == '.' ? -1 : c - '0';
}

// ---------------------------------------------------------------------------
// The stack

ResultStack::Value ResultStack::cells(const CellBlock& b) {
  nodes_.append({b, -1});
  Value v;
  v.kind = FormulaResult::Cells;
  v.first = v.last = int(nodes_.size() - 1);
  v.single = true;
  return v;
}

void ResultStack::text() {
  Value v;
  v.kind = FormulaResult::Text;
  push(v);
}

void ResultStack::other() { push({}); }

void ResultStack::number(double n) {
  Value v;
  v.constant = true;
  v.v = n;
  push(v);
}

void ResultStack::missing() {
  Value v;
  v.missing = true;
  push(v);
}

void ResultStack::block(const CellBlock& b) { push(cells(b)); }

void ResultStack::name(const QString& n) {
  Value v;
  v.name = int(names_.size());
  names_ << n;
  push(v);
}

bool ResultStack::popTwo(Value& a, Value& b) {
  if (stack_.size() < 2) {
    failed_ = true;
    return false;
  }
  b = stack_.last();
  stack_.removeLast();
  a = stack_.last();
  stack_.removeLast();
  return true;
}

void ResultStack::binary(Op op) {
  Value a, b;
  if (!popTwo(a, b)) return;
  Value out;
  switch (op) {
    case Op::Join: out.kind = FormulaResult::Text; break;
    case Op::Other: break;
    case Op::Range:
      // The block between two cells or blocks.
      if (a.kind == FormulaResult::Cells && b.kind == FormulaResult::Cells && a.single && b.single) {
        const CellBlock& x = nodes_[a.first].b;
        const CellBlock& y = nodes_[b.first].b;
        CellBlock box{x.top, x.left, y.bottom, y.right,
                      quint8((x.relative & (CellBlock::Top | CellBlock::Left)) |
                             (y.relative & (CellBlock::Bottom | CellBlock::Right)))};
        out = cells(box);
      }
      break;
    case Op::Union:
      if (a.kind == FormulaResult::Cells && b.kind == FormulaResult::Cells) {
        nodes_[a.last].next = b.first;
        out = a;
        out.last = b.last;
        out.single = false;
      }
      break;
    case Op::Intersection:
      // Within the first: all text where that is.
      if (a.kind == FormulaResult::Cells) {
        out = a;
        out.single = false;
      }
      break;
  }
  push(out);
}

void ResultStack::negate() {
  if (stack_.isEmpty()) return fail();
  Value& v = stack_.last();
  const bool constant = v.constant;
  const double n = -v.v;
  v = Value{};
  v.constant = constant;
  v.v = n;
}

void ResultStack::percent() {
  if (stack_.isEmpty()) return fail();
  Value& v = stack_.last();
  const bool constant = v.constant;
  const double n = v.v / 100;
  v = Value{};
  v.constant = constant;
  v.v = n;
}

void ResultStack::call(int number, int args) {
  if (number != 255) return call(function_role(number), args);
  // Called by name: the name is the first argument.
  if (args < 1 || args > stack_.size()) return fail();
  const Value& callee = stack_[stack_.size() - args];
  const FunctionRole role = callee.name >= 0 ? function_role(QStringView(names_[callee.name])) : Any;
  stack_.remove(stack_.size() - args);
  call(role, args - 1);
}

void ResultStack::call(FunctionRole role, int args) {
  if (args < 0 || args > stack_.size()) return fail();
  const qsizetype base = stack_.size() - args;
  auto arg = [&](int i) -> Value& { return stack_[base + i]; };
  // What the chosen arguments give: text only when each of them does, the
  // cells of all of them.
  Value out;
  bool chosen = false;
  auto choose = [&](int i) {
    if (i >= args) return;
    const Value& v = arg(i);
    if (!chosen) {
      out = v;
      out.single = v.single;
      chosen = true;
    } else if (out.kind == FormulaResult::Any || v.kind == FormulaResult::Any) {
      out = Value{};
    } else if (v.kind == FormulaResult::Cells) {
      if (out.kind == FormulaResult::Cells) nodes_[out.last].next = v.first, out.last = v.last;
      else out.first = v.first, out.last = v.last;
      out.kind = FormulaResult::Cells;
      out.single = false;
    } else {
      out.single = false;
    }
    out.constant = out.missing = false;
    out.name = -1;
  };
  // A block narrowed to its n-th row or column (from 1) when n is a
  // constant; the whole block when it is not (or is 0 and `zeroAll`), any
  // value when it is past the block.
  auto narrow = [&](Value& table, const Value& index, bool rows, bool zeroAll) {
    if (table.kind != FormulaResult::Cells || !table.single || !index.constant) return;
    const double n = std::trunc(index.v);
    if (n == 0 && zeroAll) return;
    CellBlock b = nodes_[table.first].b;
    const quint8 low = rows ? CellBlock::Top : CellBlock::Left, high = rows ? CellBlock::Bottom : CellBlock::Right;
    qint32& from = rows ? b.top : b.left;
    qint32& to = rows ? b.bottom : b.right;
    // Edges that move apart as the formula is filled: the whole block.
    if (((b.relative & low) != 0) != ((b.relative & high) != 0)) return;
    if (n < 1 || n > double(to) - from + 1) {
      table = Value{};
      return;
    }
    from += qint32(n) - 1;
    to = from;
    b.relative = quint8((b.relative & ~high) | ((b.relative & low) ? high : 0));
    table = cells(b);
  };
  switch (role) {
    case Any: break;
    case Text: out.kind = FormulaResult::Text; break;
    case If:
      if (args == 3) {  // without a 3rd: FALSE
        choose(1);
        choose(2);
      }
      break;
    case Ifs:
      for (int i = 1; i < args; i += 2) choose(i);
      break;
    case Choose:
      for (int i = 1; i < args; ++i) choose(i);
      break;
    case Switch:
      for (int i = 2; i < args; i += 2) choose(i);
      if (args > 1 && (args - 1) % 2 == 1) choose(args - 1);
      break;
    case Either:
      if (args == 2) {
        choose(0);
        choose(1);
      }
      break;
    case VLookup:
    case HLookup:
      if (args >= 3) {
        narrow(arg(1), arg(2), role == HLookup, false);
        choose(1);
      }
      break;
    case Lookup:
      if (args == 2 || args == 3) choose(args - 1);
      break;
    case Index:
      if (args >= 2 && args <= 4) {
        Value& table = arg(0);
        if (table.kind == FormulaResult::Cells && table.single) {
          const CellBlock& b = nodes_[table.first].b;
          if (args == 2 && b.top == b.bottom && !(b.relative & CellBlock::Top) == !(b.relative & CellBlock::Bottom)) {
            narrow(table, arg(1), false, true);  // one row: the index is a column
          } else {
            narrow(table, arg(1), true, true);
            if (args >= 3) narrow(table, arg(2), false, true);
          }
        }
        choose(0);
      }
      break;
    case XLookup:
      if (args >= 3) choose(2);
      if (args >= 4) choose(3);
      break;
    case Offset:
      if (args >= 3 && args <= 5 && arg(0).kind == FormulaResult::Cells && arg(0).single) {
        CellBlock b = nodes_[arg(0).first].b;
        // A height or width: the block's own when left out.
        auto count = [&](int i, qint32 whole, double& n) {
          n = i >= args || arg(i).missing ? whole : arg(i).constant ? std::trunc(arg(i).v) : 0;
          return n >= 1 && n <= (1 << 20);
        };
        double height = 0, width = 0;
        const Value &down = arg(1), &across = arg(2);
        if (down.constant && across.constant && std::fabs(down.v) <= (1 << 20) && std::fabs(across.v) <= (1 << 20) &&
            count(3, b.bottom - b.top + 1, height) && count(4, b.right - b.left + 1, width)) {
          b.top += qint32(std::trunc(down.v));
          b.left += qint32(std::trunc(across.v));
          b.bottom = b.top + qint32(height) - 1;
          b.right = b.left + qint32(width) - 1;
          b.relative = quint8((b.relative & (CellBlock::Top | CellBlock::Left)) |
                              ((b.relative & CellBlock::Top) ? CellBlock::Bottom : 0) |
                              ((b.relative & CellBlock::Left) ? CellBlock::Right : 0));
          out = cells(b);
        }
      }
      break;
    case Hyperlink:
      if (args == 1 || args == 2) choose(args - 1);
      break;
    case First:
      if (args >= 1) {
        choose(0);
        out.single = false;
      }
      break;
    case Filter:
      if (args >= 2) choose(0);
      if (args >= 3) choose(2);
      break;
    case All:
      for (int i = 0; i < args; ++i) choose(i);
      break;
    case Last:
      if (args >= 1) {
        choose(args - 1);
        out.single = false;
      }
      break;
  }
  stack_.resize(base);
  push(out);
}

FormulaResult ResultStack::result() const {
  FormulaResult r;
  if (failed_ || stack_.size() != 1) return r;
  const Value& v = stack_.first();
  r.kind = v.kind;
  if (v.kind == FormulaResult::Cells)
    for (int i = v.first; i >= 0; i = nodes_[i].next) r.blocks.append(nodes_[i].b);
  return r;
}

// ---------------------------------------------------------------------------
// The formulas of an .xlsx

namespace {

// Operators from the loosest; a binary one takes off what binds as tightly
// or tighter before it.
enum Level : quint8 { Compare = 1, Joining, Adding, Multiplying, Power, PercentLevel, Prefix, UnionLevel, IntersectLevel, RangeLevel };

struct Pending {
  enum Kind : quint8 { Operator, Bracket, Call } kind;
  quint8 level = 0;
  ResultStack::Op op = ResultStack::Op::Other;
  bool negate = false;  // a prefix minus
  qint32 name = 0;      // Call: where its name begins and
  qint32 length = 0;    // how long it is
  qint32 args = 0;
};

bool word_char(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'\\' || c == u'?' || c == u'!';
}

// Past the text quoted from i (a doubled quote standing for one); -1 when
// it is not closed.
qsizetype past_quoted(QStringView f, qsizetype i) {
  const QChar quote = f[i];
  for (++i; i < f.size(); ++i) {
    if (f[i] != quote) continue;
    if (i + 1 < f.size() && f[i + 1] == quote) ++i;
    else return i + 1;
  }
  return -1;
}

// "$B$12" → a cell; false for anything else (a name, a column, a row).
bool cell_ref(QStringView w, CellBlock& b) {
  qsizetype i = 0;
  quint8 relative = CellBlock::Top | CellBlock::Left | CellBlock::Bottom | CellBlock::Right;
  if (i < w.size() && w[i] == u'$') ++i, relative &= ~(CellBlock::Left | CellBlock::Right);
  qint64 column = 0;
  const qsizetype letters = i;
  while (i < w.size() && i - letters < 4 && w[i].unicode() < 128 && w[i].isLetter())
    column = column * 26 + (w[i].toUpper().unicode() - 'A' + 1), ++i;
  if (i == letters || i - letters > 3 || column > 16384) return false;
  if (i < w.size() && w[i] == u'$') ++i, relative &= ~(CellBlock::Top | CellBlock::Bottom);
  const qsizetype digits = i;
  qint64 row = 0;
  while (i < w.size() && w[i].unicode() < 128 && w[i].isDigit() && i - digits < 8) row = row * 10 + w[i].digitValue(), ++i;
  if (i == digits || i != w.size() || row < 1 || row > 1048576) return false;
  b = {qint32(row - 1), qint32(column - 1), qint32(row - 1), qint32(column - 1), relative};
  return true;
}

// Whether the ":" at i joins two sheets' names ("Sheet1:Sheet3!A1",
// "'库存 表':'库存 表'!A1"): the name after it, quoted or not, runs up to a "!".
bool sheet_span_at(QStringView f, qsizetype i) {
  qsizetype j = i + 1;
  if (j < f.size() && f[j] == u'\'') {
    j = past_quoted(f, j);
    return j > 0 && j < f.size() && f[j] == u'!';
  }
  while (j < f.size() && f[j] != u'!' && word_char(f[j])) ++j;
  return j > i + 1 && j < f.size() && f[j] == u'!';
}

// The sheet's name from i, quoted (a doubled quote standing for one) or up
// to a ":" or "!"; the place past it, or -1 when there is none.
qsizetype sheet_name_at(QStringView w, qsizetype i, QString& name) {
  if (i < w.size() && w[i] == u'\'') {
    const qsizetype end = past_quoted(w, i);
    if (end < 0) return -1;
    name = w.mid(i + 1, end - i - 2).toString().replace(QLatin1String("''"), QLatin1String("'"));
    return end;
  }
  qsizetype j = i;
  while (j < w.size() && w[j] != u':' && w[j] != u'!') ++j;
  if (j == i) return -1;
  name = w.mid(i, j - i).toString();
  return j;
}

// "Sheet1!$B$2", "'库存 表'!B2" or a span of sheets, "Sheet1:Sheet1!B2",
// "'库存 表:库存 表'!B2" or with either end quoted on its own
// ("'库存 表':库存 表!B2" is how office suites write it) → a cell, when the
// sheet it names, or the span of sheets it names begins and ends at, is
// `sheet`; sheet names are told apart without regard to letter case, as the
// office suites tell them (a sheet's name holds no ":"). A book, a span over
// other sheets too, or another sheet named is not this sheet.
bool own_sheet_cell(QStringView w, QStringView sheet, CellBlock& b) {
  if (sheet.isEmpty() || w.isEmpty()) return false;
  QString first, last;
  qsizetype i = sheet_name_at(w, 0, first);
  if (i < 0 || i >= w.size()) return false;
  if (w[i] == u':') {
    i = sheet_name_at(w, i + 1, last);
    if (i < 0 || i >= w.size()) return false;
  } else if (const qsizetype colon = first.indexOf(u':'); colon >= 0) {
    last = first.mid(colon + 1);  // both ends in one pair of quotes
    first.truncate(colon);
  } else {
    last = first;
  }
  if (w[i] != u'!') return false;
  return first.compare(sheet, Qt::CaseInsensitive) == 0 && last.compare(sheet, Qt::CaseInsensitive) == 0 &&
         cell_ref(w.mid(i + 1), b);
}

}  // namespace

FormulaResult formula_result(QStringView f, QStringView sheet) {
  ResultStack s;
  QVarLengthArray<Pending, 32> ops;
  qsizetype i = 0;
  const qsizetype n = f.size();
  while (i < n && f[i].isSpace()) ++i;
  if (i < n && f[i] == u'=') ++i;
  bool operand = false;  // what was read last ends an operand
  auto apply = [&](const Pending& p) {
    if (p.level == Prefix) {
      if (p.negate) s.negate();
    } else {
      s.binary(p.op);
    }
  };
  // Takes off the operators that bind at least as tightly as `level`.
  auto reduce = [&](int level) {
    while (!ops.isEmpty() && ops.last().kind == Pending::Operator && ops.last().level >= level) {
      apply(ops.last());
      ops.removeLast();
    }
  };
  auto binary = [&](Level level, ResultStack::Op op) {
    reduce(level);
    Pending p{Pending::Operator};
    p.level = level;
    p.op = op;
    ops.append(p);
    operand = false;
  };
  // Before an operand: two side by side are the intersection of references.
  auto begin_operand = [&] {
    if (operand) binary(IntersectLevel, ResultStack::Op::Intersection);
  };
  bool failed = false;
  while (i < n && !failed) {
    const QChar c = f[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == u'"') {
      begin_operand();
      i = past_quoted(f, i);
      failed = i < 0;
      s.text();
      operand = true;
    } else if (c == u'{') {
      // An array of constants: its elements are not followed.
      begin_operand();
      bool quoted = false;
      for (++i; i < n && (quoted || f[i] != u'}'); ++i)
        if (f[i] == u'"') quoted = !quoted;
      if (i >= n) failed = true;
      ++i;
      s.other();
      operand = true;
    } else if (c == u'#') {
      // An error (#N/A), or after a reference the cells it spills to.
      if (operand) {
        reduce(Prefix);
        s.percent();
      } else {
        s.other();
      }
      for (++i; i < n && (f[i].isLetterOrNumber() || f[i] == u'/' || f[i] == u'_'); ++i) {}
      if (i < n && (f[i] == u'!' || f[i] == u'?')) ++i;
      operand = true;
    } else if (c.isDigit() || (c == u'.' && i + 1 < n && f[i + 1].isDigit())) {
      begin_operand();
      const qsizetype start = i;
      while (i < n && (f[i].isDigit() || f[i] == u'.')) ++i;
      if (i < n && (f[i] == u'E' || f[i] == u'e')) {
        qsizetype j = i + 1;
        if (j < n && (f[j] == u'+' || f[j] == u'-')) ++j;
        if (j < n && f[j].isDigit()) {
          i = j;
          while (i < n && f[i].isDigit()) ++i;
        }
      }
      s.number(f.mid(start, i - start).toDouble());
      operand = true;
    } else if (c == u'(') {
      begin_operand();
      ops.append({Pending::Bracket});
      operand = false;
      ++i;
    } else if (c == u')' || c == u',') {
      // The nearest bracket or call the operators since belong to.
      qsizetype frame = ops.size() - 1;
      while (frame >= 0 && ops[frame].kind == Pending::Operator) --frame;
      if (c == u',' && (frame < 0 || ops[frame].kind == Pending::Bracket)) {
        // Outside a call's arguments: the union of references.
        if (!operand) failed = true;
        else binary(UnionLevel, ResultStack::Op::Union);
        ++i;
        continue;
      }
      if (frame < 0) {
        failed = true;
        continue;
      }
      reduce(0);
      Pending& p = ops.last();
      if (p.kind == Pending::Call) {
        if (operand) ++p.args;
        else if (c == u',' || p.args > 0) s.missing(), ++p.args;
        if (c == u')') {
          const Pending call = ops.last();
          ops.removeLast();
          s.call(function_role(f.mid(call.name, call.length)), call.args);
        }
      } else if (!operand) {
        failed = true;  // "()"
      } else {
        ops.removeLast();
      }
      operand = c == u')';
      ++i;
    } else if (c == u'+' || c == u'-') {
      if (operand) {
        binary(Adding, ResultStack::Op::Other);
      } else {
        Pending p{Pending::Operator};
        p.level = Prefix;
        p.negate = c == u'-';
        ops.append(p);
      }
      ++i;
    } else if (c == u'@' && !operand) {
      ++i;  // one cell of a block: text where the block is
    } else if (c == u'%' && operand) {
      reduce(Prefix);
      s.percent();
      ++i;
    } else if (operand && (c == u'*' || c == u'/' || c == u'^' || c == u'&' || c == u'=' || c == u'<' || c == u'>' || c == u':')) {
      if (c == u'*' || c == u'/') binary(Multiplying, ResultStack::Op::Other);
      else if (c == u'^') binary(Power, ResultStack::Op::Other);
      else if (c == u'&') binary(Joining, ResultStack::Op::Join);
      else if (c == u':') binary(RangeLevel, ResultStack::Op::Range);
      else binary(Compare, ResultStack::Op::Other);
      ++i;
      if ((c == u'<' || c == u'>') && i < n && (f[i] == u'=' || (c == u'<' && f[i] == u'>'))) ++i;
    } else if (c == u'\'' || c == u'[' || word_char(c)) {
      // A name, a cell, a function's name or a reference elsewhere: a
      // sheet's name in quotes, a book or a table's columns in brackets.
      begin_operand();
      const qsizetype start = i;
      bool elsewhere = false;
      bool named = false;  // a "!" or a book passed: no sheet's name follows
      while (i < n && !failed) {
        if (f[i] == u'\'') {
          i = past_quoted(f, i);
          failed = i < 0;
          elsewhere = true;
        } else if (f[i] == u'[') {
          named = true;
          int depth = 0;
          for (; i < n; ++i) {
            if (f[i] == u'\'') ++i;  // escapes the next character
            else if (f[i] == u'[') ++depth;
            else if (f[i] == u']' && --depth == 0) break;
          }
          if (i >= n) failed = true;
          ++i;
          elsewhere = true;
        } else if (word_char(f[i])) {
          if (f[i] == u'!') elsewhere = named = true;
          ++i;
        } else if (f[i] == u':' && !named && i > start && sheet_span_at(f, i)) {
          ++i;  // the first sheet of a span: the reference runs on
        } else {
          break;
        }
      }
      if (failed) break;
      const QStringView word = f.mid(start, i - start);
      CellBlock b;
      if (i < n && f[i] == u'(') {
        Pending p{Pending::Call};
        p.name = qint32(start);
        p.length = qint32(word.size());
        ops.append(p);
        operand = false;
        ++i;
        continue;
      }
      if (elsewhere ? own_sheet_cell(word, sheet, b) : cell_ref(word, b)) s.block(b);
      else s.other();  // TRUE, FALSE, a name, another sheet's cells, a table's
      operand = true;
    } else {
      failed = true;  // a ";" outside an array, or a character no formula holds
    }
  }
  if (failed || !operand) return {};
  reduce(0);
  if (!ops.isEmpty()) return {};
  return s.result();
}

// ---------------------------------------------------------------------------
// Settling the formula cells of a sheet

// Columns past the last a sheet has hold nothing.
constexpr int kColumns = 1 << 14;
constexpr int kRows = 1 << 20;

void FormulaCells::reach(int row, int column) {
  if (row < row_ || (row == row_ && column < column_)) ordered_ = false;
  row_ = row;
  column_ = column;
}

void FormulaCells::markText(int row, int column) {
  reach(row, column);
  if (column < 0 || column >= kColumns) return;
  if (column >= columns_.size()) columns_.resize(column + 1);
  QVector<Run>& runs = columns_[column];
  if (!runs.isEmpty() && runs.last().bottom + 1 == row) {
    runs.last().bottom = row;
    return;
  }
  runs.append({row, row});
  ++runs_;
}

int FormulaCells::addResult(FormulaResult r) {
  blocks_ += r.blocks.size();
  results_.append(std::move(r));
  return int(results_.size() - 1);
}

void FormulaCells::addCell(int row, int column, int style, double stored, int result, int rowShift, int columnShift) {
  waiting_.append({row, column, style, result, rowShift, columnShift, stored});
}

qint64 FormulaCells::bytes() const {
  return runs_ * qint64(sizeof(Run)) + columns_.size() * qint64(sizeof(QVector<Run>)) +
         results_.size() * qint64(sizeof(FormulaResult)) + blocks_ * qint64(sizeof(CellBlock)) +
         waiting_.size() * qint64(sizeof(Waiting));
}

bool FormulaCells::place(const FormulaResult& r, const CellBlock& b, int rowShift, int columnShift, CellBlock& out) {
  // An edge as the shift moves it; -1 past the sheet's edge.
  auto edge = [](qint32 v, bool relative, qint32 shift, int wrap, qint64 size) -> qint64 {
    qint64 x = qint64(v) + (relative ? shift : 0);
    if (wrap > 0) x = ((x % wrap) + wrap) % wrap;
    return x < 0 || x >= size ? -1 : x;
  };
  const qint64 top = edge(b.top, b.relative & CellBlock::Top, rowShift, r.rowWrap, kRows);
  const qint64 bottom = edge(b.bottom, b.relative & CellBlock::Bottom, rowShift, r.rowWrap, kRows);
  const qint64 left = edge(b.left, b.relative & CellBlock::Left, columnShift, r.columnWrap, kColumns);
  const qint64 right = edge(b.right, b.relative & CellBlock::Right, columnShift, r.columnWrap, kColumns);
  if (top < 0 || bottom < 0 || left < 0 || right < 0) return false;
  out = {qint32(std::min(top, bottom)), qint32(std::min(left, right)), qint32(std::max(top, bottom)),
         qint32(std::max(left, right)), 0};
  return true;
}

// Whether every cell of the block holds text: each of its columns has a run
// of text over its rows.
bool FormulaCells::allText(const CellBlock& b) {
  const bool wide = b.right - b.left > 8;
  const std::pair<quint64, quint32> key{quint64(quint32(b.top)) << 32 | quint32(b.bottom),
                                        quint32(b.left) << 16 | quint32(b.right)};
  if (wide) {
    const auto known = checked_.constFind(key);
    if (known != checked_.constEnd()) return known.value();
  }
  bool text = true;
  for (qint32 c = b.left; c <= b.right && text; ++c) {
    if (--budget_ < 0 || c >= columns_.size()) return false;
    // The column's last run starting at or above the block's top.
    const QVector<Run>& runs = columns_[c];
    const auto at = std::upper_bound(runs.cbegin(), runs.cend(), b.top,
                                     [](qint32 top, const Run& r) { return top < r.top; });
    text = at != runs.cbegin() && (at - 1)->bottom >= b.bottom;
  }
  if (wide && checked_.size() < (1 << 20)) checked_.insert(key, text);
  return text;
}

// What a block holds, told by its cells read before (row, column): Other as
// soon as one of them holds no text, Unread while some are still to come.
FormulaCells::Holds FormulaCells::holds(const CellBlock& b, int row, int column) {
  if (!ordered_) return Holds::Unread;
  if (b.bottom < row || (b.bottom == row && b.right < column)) return allText(b) ? Holds::Text : Holds::Other;
  for (qint32 c = b.left; c <= b.right; ++c) {
    const qint32 last = std::min(b.bottom, c < column ? row : row - 1);
    if (last >= b.top && !allText({b.top, c, last, c, 0})) return Holds::Other;
  }
  return Holds::Unread;
}

FormulaResult::Kind FormulaCells::tell(const FormulaResult& r, int row, int column, int rowShift, int columnShift) {
  if (r.kind != FormulaResult::Cells) return r.kind;
  reach(row, column);
  bool unread = false;
  for (const CellBlock& tb : r.blocks) {
    CellBlock b;
    if (--budget_ < 0 || !place(r, tb, rowShift, columnShift, b)) return FormulaResult::Any;  // no cell: an error
    const Holds h = holds(b, row, column);
    if (h == Holds::Other) return FormulaResult::Any;
    unread = unread || h == Holds::Unread;
  }
  return unread ? FormulaResult::Cells : FormulaResult::Text;
}

void FormulaCells::readAll() {
  if (!ordered_) {
    // Runs read out of order, sorted and those that meet joined.
    for (QVector<Run>& runs : columns_) {
      std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.top < b.top; });
      qsizetype kept = 0;
      for (const Run& r : std::as_const(runs)) {
        if (kept > 0 && runs[kept - 1].bottom + 1 >= r.top) runs[kept - 1].bottom = std::max(runs[kept - 1].bottom, r.bottom);
        else runs[kept++] = r;
      }
      runs.resize(kept);
    }
  }
  ordered_ = true;
  row_ = kRows;
  column_ = 0;
}

void FormulaCells::settle() {
  readAll();
  for (Waiting& w : waiting_) w.text = tell(results_[w.result], kRows, 0, w.rowShift, w.columnShift) == FormulaResult::Text;
}

}  // namespace excel

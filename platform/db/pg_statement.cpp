// A statement on PostgreSQL through libpq: '?' marks numbered, prepared on
// its first run (sent with its values in one round trip), values as text.
#include <libpq-fe.h>

#include <QVector>

#include "platform/db/statements.h"
#include "platform/db/values.h"

namespace db {
namespace {

// '?' marks become $1, $2 … outside quoted text.
QByteArray pgText(const QString& sql, int* count) {
  // Example: "a = ? and b = 'x?'" becomes "a = $1 and b = 'x?'" with a count of 1. A doubled quote
  // inside a text, as in 'it''s', closes it and opens it again at once, so it needs no case of its
  // own.
  QString out;
  out.reserve(sql.size() + 16);
  int n = 0;
  QChar quote;
  for (QChar ch : sql) {
    if (!quote.isNull()) {
      if (ch == quote) quote = QChar();
    } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
      quote = ch;
    } else if (ch == QLatin1Char('?')) {
      out += QLatin1Char('$') + QString::number(++n);
      continue;
    }
    out += ch;
  }
  *count = n;
  return out.toUtf8();
}

// The server's fixed numbers for built-in types, compared with what PQftype reports. A type not
// listed, such as varchar, takes the default branch of value() and cell() and is read as UTF-8
// text.
enum PgType : Oid {
  kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26,
  kFloat4 = 700, kFloat8 = 701, kNumeric = 1700, kDate = 1082, kTimestamp = 1114,
  kTimestampTz = 1184
};

// Used in the order bind() for each mark, exec(), then next() before the first value(). exec()
// fetches the whole result into client memory, so next() only moves an index.
class PgStatement : public detail::Statement {
 public:
  PgStatement(PGconn* c, const QString& sql, const QByteArray& name) : c_(c), name_(name) {
    sql_ = sql;
    int n = 0;
    const QByteArray text = pgText(sql, &n);
    values_.resize(n);
    isNull_.resize(n);
    formats_.resize(n);
    lengths_.resize(n);
    ptrs_.resize(n);
    text_ = text;
  }
  ~PgStatement() override {
    clear();
    // Skipped inside a transaction, since a failed one would refuse the command, and on a lost
    // connection. The statement then stays prepared on the server until the session ends.
    if (prepared_ && c_ && PQstatus(c_) == CONNECTION_OK && PQtransactionStatus(c_) == PQTRANS_IDLE) {
      const QByteArray dealloc = "DEALLOCATE " + name_;
      PQclear(PQexec(c_, dealloc.constData()));
    }
  }

  // After this the destructor frees the result but sends nothing, so the statement may outlive its
  // connection.
  void detach() override { c_ = nullptr; }

  void bind(int index, const QVariant& v) override {
    if (index >= values_.size()) throw DbError(QStringLiteral("too many values"), sql_);
    // Back to text on every bind, since an earlier run may have sent binary bytes at this mark.
    formats_[index] = 0;
    isNull_[index] = v.isNull();
    if (v.isNull()) {
      values_[index].clear();
      return;
    }
    switch (v.typeId()) {
      case QMetaType::Double:
      case QMetaType::Float:
        // 17 significant digits bring a double back unchanged: 0.1 goes as 0.10000000000000001.
        values_[index] = QByteArray::number(v.toDouble(), 'g', 17);
        break;
      case QMetaType::QByteArray:
        values_[index] = v.toByteArray();
        formats_[index] = 1;
        break;
      case QMetaType::Bool:
        // The server reads 1 and 0 for a bool and for a smallint alike; t and f would fail on a
        // smallint, which is what a script's BIT becomes.
        values_[index] = v.toBool() ? "1" : "0";
        break;
      case QMetaType::QDate:
      case QMetaType::QDateTime: {
        char buf[19];
        isNull_[index] = !stamp_chars(v, buf);
        values_[index] = QByteArray(buf, isNull_[index] ? 0 : 19);
        break;
      }
      default:
        putText(v, values_[index]);
    }
  }

  void exec(int bound) override {
    clear();
    const int n = int(values_.size());
    if (bound != n) throw DbError(QStringLiteral("%1 values for %2 marks").arg(bound).arg(n), sql_);
    // Pointers are taken afresh on each run because a new bind may have moved a value's buffer. An
    // empty value still has a pointer, so only isNull_ tells it from NULL.
    for (int i = 0; i < n; ++i) {
      ptrs_[i] = isNull_[i] ? nullptr : values_[i].constData();
      lengths_[i] = int(values_[i].size());
    }
    res_ = prepared_ ? PQexecPrepared(c_, name_.constData(), n, ptrs_.data(), lengths_.data(), formats_.data(), 0)
                     : prepareAndExec(n);
    const auto st = PQresultStatus(res_);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
      // Built before clear() frees the result it is read from. A null result also lands here, as
      // libpq reports a fatal error status for it.
      DbError failure = pg_failure(c_, res_, sql_);
      clear();
      throw failure;
    }
    rows_ = PQntuples(res_);
    row_ = -1;
    // A mark that is not bound again goes as NULL on the next run, not as this run's value.
    for (int i = 0; i < n; ++i) isNull_[i] = true;
  }

  bool next() override {
    if (!res_ || row_ + 1 >= rows_) return false;
    ++row_;
    return true;
  }

  QVariant value(int index) const override {
    if (!res_ || row_ < 0 || PQgetisnull(res_, row_, index)) return QVariant();
    const char* t = PQgetvalue(res_, row_, index);
    const int len = PQgetlength(res_, row_, index);
    switch (PQftype(res_, index)) {
      case kBool: return QVariant(t[0] == 't');
      case kInt2:
      case kInt4:
      case kInt8:
      case kOid: return QVariant(qlonglong(std::strtoll(t, nullptr, 10)));
      case kFloat4:
      case kFloat8:
      case kNumeric: return QVariant(std::strtod(t, nullptr));
      case kDate: return QVariant(QDateTime(QDate::fromString(QString::fromLatin1(t, len), Qt::ISODate), QTime(0, 0)));
      case kTimestamp:
      case kTimestampTz: return QVariant(to_datetime(QString::fromLatin1(t, len)));
      case kBytea: {
        size_t out = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(t), &out);
        QByteArray b(reinterpret_cast<const char*>(raw), qsizetype(out));
        PQfreemem(raw);
        return QVariant(b);
      }
      default: return QVariant(QString::fromUtf8(t, len));
    }
  }

  // Reads a field without building a QVariant. The text points into the result, so it holds only
  // until the next exec() or finish(); a kind marked Other carries no value and has to be read
  // through value().
  Cell cell(int index) const override {
    if (!res_ || row_ < 0 || PQgetisnull(res_, row_, index)) return {};
    const char* t = PQgetvalue(res_, row_, index);
    switch (PQftype(res_, index)) {
      case kInt2:
      case kInt4:
      case kInt8:
      case kOid: return {.kind = Cell::Integer, .integer = std::strtoll(t, nullptr, 10)};
      case kFloat4:
      case kFloat8:
      case kNumeric: return {.kind = Cell::Real, .real = std::strtod(t, nullptr)};
      case kBool:
      case kDate:
      case kTimestamp:
      case kTimestampTz:
      case kBytea: return {.kind = Cell::Other};
      default: return {.kind = Cell::Text, .utf8 = t, .size = PQgetlength(res_, row_, index)};
    }
  }

  int columnCount() const override { return res_ ? PQnfields(res_) : 0; }
  QString columnName(int index) const override {
    return res_ ? QString::fromUtf8(PQfname(res_, index)) : QString();
  }
  int rowsAffected() const override { return res_ ? std::atoi(PQcmdTuples(res_)) : 0; }
  void finish() override { clear(); }

 private:
  void clear() {
    if (res_) PQclear(res_);
    res_ = nullptr;
    rows_ = 0;
    row_ = -1;
  }
  // The first run sends the statement and its values in one round trip; the
  // server keeps it prepared for the later ones. A statement the server
  // refuses throws here and is sent again on its next run.
  PGresult* prepareAndExec(int n) {
    if (!PQenterPipelineMode(c_)) throw pg_failure(c_, nullptr, sql_);
    const bool sent = PQsendPrepare(c_, name_.constData(), text_.constData(), 0, nullptr) &&
                      PQsendQueryPrepared(c_, name_.constData(), n, ptrs_.data(), lengths_.data(), formats_.data(), 0) &&
                      PQpipelineSync(c_);
    PGresult* refusal = nullptr;  // the preparing's failure
    PGresult* result = nullptr;
    if (sent) {
      // The preparing's result, the run's, then the end of the pipeline; a
      // NULL closes each of the first two.
      for (int step = 0; step < 2; ++step) {
        while (PGresult* r = PQgetResult(c_)) {
          const auto st = PQresultStatus(r);
          // A refused preparing makes the server skip the run, whose own result then says only
          // that it was aborted. The first error is kept because it holds the reason.
          if (step == 0 && st != PGRES_COMMAND_OK && !refusal) refusal = r;
          else if (step == 0) PQclear(r);
          else if (!result) result = r;
          else PQclear(r);
        }
      }
      // Everything up to the sync mark has to be read, or the connection cannot leave pipeline
      // mode for the next statement.
      while (PGresult* r = PQgetResult(c_)) {
        const bool synced = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (synced) break;
      }
    }
    if (!sent || refusal) {
      DbError failure = pg_failure(c_, refusal, sql_);
      PQexitPipelineMode(c_);
      if (refusal) PQclear(refusal);
      if (result) PQclear(result);
      throw failure;
    }
    PQexitPipelineMode(c_);
    // Set even when the run itself failed, say on a duplicate key: the preparing held, and exec()
    // checks the result handed back.
    prepared_ = true;
    return result;
  }

  PGconn* c_;
  // Has to be unique on its connection: the server refuses to prepare a second statement under a
  // name in use.
  QByteArray name_;
  QByteArray text_;
  bool prepared_ = false;
  PGresult* res_ = nullptr;
  int rows_ = 0;
  int row_ = -1;
  QVector<QByteArray> values_;
  QVector<bool> isNull_;
  QVector<int> formats_;
  QVector<int> lengths_;
  QVector<const char*> ptrs_;
};

}  // namespace

// Sends nothing, so faulty SQL shows only at the first exec(); on SQLite, making the statement
// already throws.
std::shared_ptr<detail::Statement> detail::make_pg_statement(PGconn* c, const QString& sql, const QByteArray& name) {
  return std::make_shared<PgStatement>(c, sql, name);
}

}  // namespace db

// A statement on SQLite: prepared once and kept, values bound straight from
// their types, writes waiting their turn in the writer queue.
#include <sqlite3.h>

#include <vector>

#include "platform/db/statements.h"
#include "platform/db/values.h"
#include "platform/db/writer_queue.h"

namespace db {
namespace {

// Used in the order bind(), exec(), next(), finish(). exec() already takes the first step, so a
// write is carried out and its error raised there; pending_ keeps a row found by that step until
// next() hands it out.
class SqliteStatement : public detail::Statement {
 public:
  SqliteStatement(sqlite3* db, const QString& sql, detail::WriterQueue* writers)
      : db_(db), writers_(writers) {
    sql_ = sql;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st_,
                           nullptr) != SQLITE_OK) {
      DbError failure = sqlite_failure(db, sql);
      // The failure is read first, as it comes from the connection's last call. A constructor that
      // throws gets no destructor call, so the handle is released here.
      sqlite3_finalize(st_);
      st_ = nullptr;
      throw failure;
    }
    params_ = sqlite3_bind_parameter_count(st_);
    texts_.resize(size_t(params_));
    readOnly_ = sqlite3_stmt_readonly(st_) != 0;
  }
  ~SqliteStatement() override { sqlite3_finalize(st_); }

  // Marks count from 0 here and from 1 in SQLite. SQLite refuses a bind on a statement that was
  // stepped and not reset, so after a run finish() has to come before new values.
  void bind(int index, const QVariant& v) override {
    const int i = index + 1;
    if (v.isNull()) {
      sqlite3_bind_null(st_, i);
      return;
    }
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::Long:
        sqlite3_bind_int64(st_, i, v.toLongLong());
        break;
      case QMetaType::Bool:
        sqlite3_bind_int64(st_, i, v.toBool() ? 1 : 0);
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        sqlite3_bind_double(st_, i, v.toDouble());
        break;
      case QMetaType::QDate:
      case QMetaType::QDateTime: {
        char buf[19];
        // buf is gone after this block, so SQLite has to take a copy; the same holds for b below.
        if (stamp_chars(v, buf)) sqlite3_bind_text(st_, i, buf, 19, SQLITE_TRANSIENT);
        else sqlite3_bind_null(st_, i);
        break;
      }
      case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        // The database keeps UTF-8: hand it over in that form. The bytes stay
        // here until the mark is bound again, so SQLite need not copy them.
        if (size_t(index) >= texts_.size()) return;  // exec reports the miscount
        QByteArray& s = texts_[size_t(index)];
        putText(v, s);
        sqlite3_bind_text(st_, i, s.constData(), int(s.size()), SQLITE_STATIC);
      }
    }
  }

  void exec(int bound) override {
    // Every value is bound on each run, so no old value can stand in for a
    // missing one.
    if (bound != params_) throw DbError(QStringLiteral("%1 values for %2 marks").arg(bound).arg(params_), sql_);
    if (stepped_) sqlite3_reset(st_);
    stepped_ = true;
    // A write outside a transaction is a transaction of its own: it waits
    // for its turn like the others.
    const bool turn = writers_ && !readOnly_ && !writers_->held() && sqlite3_get_autocommit(db_);
    if (turn) writers_->acquire(kBusyTimeoutMs);
    const int rc = sqlite3_step(st_);
    // Given back before fail() can throw, or the turn would stay taken after a failed write.
    if (turn) writers_->release();
    pending_ = rc == SQLITE_ROW;
    done_ = rc == SQLITE_DONE;
    if (!pending_ && !done_) fail();
    // sqlite3_changes keeps the count of the connection's last write, so a read would report an
    // earlier statement's rows.
    changes_ = readOnly_ ? 0 : sqlite3_changes(db_);
  }

  // With two rows, exec() steps to the first and the first call here only clears pending_; the
  // second call steps to row two, and the third reaches the end and returns false.
  bool next() override {
    if (pending_) {
      pending_ = false;
      return true;
    }
    // Another step after the end would run the statement again from the start.
    if (done_) return false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
      done_ = true;
      return false;
    }
    fail();
    return false;
  }

  // The kind comes from the stored value, not from the column's declared type. SQLite has no date
  // type, so a date arrives as it was stored, where PgStatement gives a QDateTime.
  QVariant value(int index) const override {
    switch (sqlite3_column_type(st_, index)) {
      case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st_, index)));
      case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st_, index));
      case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st_, index)),
                                   sqlite3_column_bytes(st_, index)));
      case SQLITE_NULL: return QVariant();
      default:
        return QVariant(QString::fromUtf16(
            static_cast<const char16_t*>(sqlite3_column_text16(st_, index)),
            sqlite3_column_bytes16(st_, index) / 2));
    }
  }

  Cell cell(int index) const override {
    switch (sqlite3_column_type(st_, index)) {
      case SQLITE_INTEGER: return {.kind = Cell::Integer, .integer = sqlite3_column_int64(st_, index)};
      case SQLITE_FLOAT: return {.kind = Cell::Real, .real = sqlite3_column_double(st_, index)};
      case SQLITE_NULL: return {};
      case SQLITE_TEXT: {
        // The file keeps UTF-8: the bytes as stored.
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, index));
        // The pointer lasts until the next step or reset. Calling value() on the same column also
        // ends it, as that makes SQLite convert the text to UTF-16.
        return {.kind = Cell::Text, .utf8 = t, .size = sqlite3_column_bytes(st_, index)};
      }
      default: return {.kind = Cell::Other};
    }
  }

  void appendCopyText(int index, QByteArray& out) const override {
    // Straight from the engine's own bytes: no QString in between.
    switch (sqlite3_column_type(st_, index)) {
      // PostgreSQL's COPY text format writes NULL this way, which keeps it apart from an empty
      // text.
      case SQLITE_NULL: out += "\\N"; break;
      case SQLITE_INTEGER: out += QByteArray::number(qlonglong(sqlite3_column_int64(st_, index))); break;
      case SQLITE_FLOAT: out += QByteArray::number(sqlite3_column_double(st_, index), 'g', 17); break;
      case SQLITE_BLOB: appendCopyValue(out, value(index)); break;
      default:
        appendCopyBytes(out, reinterpret_cast<const char*>(sqlite3_column_text(st_, index)),
                        sqlite3_column_bytes(st_, index));
    }
  }
  int columnCount() const override { return sqlite3_column_count(st_); }
  QString columnName(int index) const override {
    return QString::fromUtf8(sqlite3_column_name(st_, index));
  }
  int rowsAffected() const override { return changes_; }
  // The reset ends a read that could otherwise keep its lock on the database file, and makes the
  // statement ready for new values. done_ makes next() return false until the next exec().
  void finish() override {
    if (stepped_) sqlite3_reset(st_);
    stepped_ = false;
    pending_ = false;
    done_ = true;
  }

 private:
  // Leaves the statement reset and at its end, so it can be bound and run again after the error.
  [[noreturn]] void fail() {
    DbError failure = sqlite_failure(db_, sql_);
    sqlite3_reset(st_);
    stepped_ = false;
    pending_ = false;
    done_ = true;
    throw failure;
  }
  sqlite3* db_;
  detail::WriterQueue* writers_;
  sqlite3_stmt* st_ = nullptr;
  bool pending_ = false;
  // Starts true, so next() before the first exec() returns false.
  bool done_ = true;
  bool stepped_ = false;
  bool readOnly_ = false;
  int params_ = 0;
  int changes_ = 0;
  std::vector<QByteArray> texts_;
};

}  // namespace

std::shared_ptr<detail::Statement> detail::make_sqlite_statement(sqlite3* db, const QString& sql, WriterQueue* writers) {
  return std::make_shared<SqliteStatement>(db, sql, writers);
}

}  // namespace db

/*
 * Maps codes to ints with an open-addressing hash table: slots_ holds hashes and positions, keys_
 * the appended records they point to. insert() and find() both prepare the code, hash it folded
 * and let slot() probe; the UTF-8 and query forms convert their input and end in the same two
 * functions. No value is reserved, so a stored -1 reads like a missing code.
 */
#include "views/codeindex.h"

#include "platform/db/connection.h"

#include <algorithm>

namespace views {

namespace {

inline char16_t fold(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Must fold just as slot() compares, or codes equal but for case would start probing at different
// places and be stored twice.
quint32 hash_of(QStringView code) {
  quint32 h = 2166136261u;
  for (const QChar ch : code) h = (h ^ fold(ch.unicode())) * 16777619u;
  return h;
}

// Runs f over the code in UTF-8 as UTF-16: short ASCII codes (nearly every
// code) widened on the stack, others decoded.
template <class F>
auto with_utf8(const char* s, qsizetype n, F f) {
  constexpr qsizetype kShort = 64;
  if (n <= kShort) {
    char16_t wide[kShort];
    qsizetype i = 0;
    for (; i < n; ++i) {
      const auto b = static_cast<unsigned char>(s[i]);
      // A non-ASCII byte leaves i short of n, so the whole text is decoded afresh below.
      if (b >= 0x80) break;
      wide[i] = b;
    }
    if (i == n) return f(QStringView(wide, n));
  }
  const QString text = QString::fromUtf8(s, n);
  return f(QStringView(text));
}

}  // namespace

void CodeIndex::clear() {
  count_ = 0;
  keys_.clear();
  std::fill(slots_.begin(), slots_.end(), Slot{0, 0});
}

int CodeIndex::value_at(quint32 at) const {
  const char16_t* k = keys_.data() + at;
  return static_cast<int>(quint32(k[2]) | quint32(k[3]) << 16);
}

// Needs a power-of-two table for the mask and at least one empty slot to end the loop; insert()
// sees to this through grow(), find() by returning early while count_ is 0.
qsizetype CodeIndex::slot(QStringView code, quint32 hash) const {
  const qsizetype mask = static_cast<qsizetype>(slots_.size()) - 1;
  const auto size = static_cast<quint32>(code.size());
  for (qsizetype s = hash & mask;; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.at == 0) return s;
    if (slot.hash != hash) continue;
    const char16_t* k = keys_.data() + slot.at - 1;
    if ((quint32(k[0]) | quint32(k[1]) << 16) != size) continue;
    k += 4;
    qsizetype i = 0;
    while (i < code.size() && k[i] == fold(code[i].unicode())) ++i;
    if (i == code.size()) return s;
  }
}

void CodeIndex::grow() {
  // At most half full, so that probes stay short.
  std::vector<Slot> old = std::move(slots_);
  // Doubling from 64 keeps the size a power of two; keys_ is untouched, so the stored positions
  // stay valid.
  slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{0, 0});
  const qsizetype mask = static_cast<qsizetype>(slots_.size()) - 1;
  for (const Slot& o : old) {
    if (o.at == 0) continue;
    qsizetype s = o.hash & mask;
    while (slots_[s].at != 0) s = (s + 1) & mask;
    slots_[s] = o;
  }
}

bool CodeIndex::insert(QStringView code, int value) {
  code = prepared(code);
  // Growing comes before slot(), whose index would not survive it. With 64 slots the 33rd code
  // gives 66 > 64 and the table goes to 128.
  if ((count_ + 1) * 2 > static_cast<qsizetype>(slots_.size())) grow();
  const quint32 h = hash_of(code);
  const qsizetype s = slot(code, h);
  if (slots_[s].at != 0) return false;
  const auto at = static_cast<quint32>(keys_.size());
  const auto size = static_cast<quint32>(code.size());
  const auto v = static_cast<quint32>(value);
  keys_.insert(keys_.end(), {char16_t(size), char16_t(size >> 16), char16_t(v), char16_t(v >> 16)});
  for (const QChar ch : code) keys_.push_back(fold(ch.unicode()));
  slots_[s] = {h, at + 1};
  ++count_;
  return true;
}

int CodeIndex::find(QStringView code) const {
  if (count_ == 0) return -1;
  code = prepared(code);
  const Slot& s = slots_[slot(code, hash_of(code))];
  return s.at == 0 ? -1 : value_at(s.at - 1);
}

bool CodeIndex::insert_utf8(const char* s, qsizetype n, int value) {
  return with_utf8(s, n, [&](QStringView code) { return insert(code, value); });
}

int CodeIndex::find_utf8(const char* s, qsizetype n) const {
  return with_utf8(s, n, [&](QStringView code) { return find(code); });
}

int CodeIndex::find(const db::Query& q, int column) const {
  const db::Cell c = q.cell(column);
  switch (c.kind) {
    case db::Cell::Text: return find_utf8(c.utf8, c.size);
    case db::Cell::Null: return find(QStringView());
    default: return find(q.text(column));
  }
}

}  // namespace views

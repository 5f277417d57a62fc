/*
 * Holds a settings file as a list of text lines and edits single lines, which leaves comments and
 * order alone. Reading, setting and removing share one search: section header, section end, then
 * key line. Changes stay in memory until save().
 */
#include "shell/login/inifile.h"

#include <QFile>
#include <QSaveFile>

namespace shell {
namespace {

bool isHeader(const QString& line, QString* name = nullptr) {
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
  if (name) *name = t.mid(1, t.size() - 2).trimmed();
  return true;
}

bool isKey(const QString& line, const QString& key) {
  const QString t = line.trimmed();
  if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) return false;
  const int eq = t.indexOf(QLatin1Char('='));
  // The first equals sign divides the line, so "a=b=c" is key a with value "b=c"; a line starting
  // with the sign has no key.
  return eq > 0 && t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

}  // namespace

IniFile::IniFile(const QString& path) : path_(path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return;
  exists_ = true;
  QString text = QString::fromUtf8(f.readAll());
  text.remove(QLatin1Char('\r'));
  lines_ = text.split(QLatin1Char('\n'));
  // The final newline leaves an empty last piece; kept, it would add a blank line at each save.
  if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
}

// With a section present twice, the first one is used.
int IniFile::sectionLine(const QString& section) const {
  QString name;
  for (int i = 0; i < lines_.size(); ++i)
    if (isHeader(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int IniFile::sectionEnd(int header) const {
  int i = header + 1;
  while (i < lines_.size() && !isHeader(lines_[i])) ++i;
  return i;
}

int IniFile::keyLine(const QString& section, const QString& key) const {
  const int header = sectionLine(section);
  if (header < 0) return -1;
  const int end = sectionEnd(header);
  for (int i = header + 1; i < end; ++i)
    if (isKey(lines_[i], key)) return i;
  return -1;
}

QString IniFile::value(const QString& section, const QString& key) const {
  const int i = keyLine(section, key);
  if (i < 0) return QString();
  const QString t = lines_[i].trimmed();
  return t.mid(t.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
  const QString line = key + QLatin1Char('=') + value;
  const int i = keyLine(section, key);
  if (i >= 0) {
    lines_[i] = line;
    return;
  }
  int header = sectionLine(section);
  if (header < 0) {
    lines_ << QLatin1Char('[') + section + QLatin1Char(']');
    // A new section ends right after its header, so the insertion below needs no special case.
    header = lines_.size() - 1;
  }
  // After the section's last non-blank line.
  int at = sectionEnd(header);
  while (at > header + 1 && lines_[at - 1].trimmed().isEmpty()) --at;
  // With the header at 0, a key at 1, a blank at 2 and the next header at 3, the new line goes in
  // at 2 and the blank still divides the sections.
  lines_.insert(at, line);
}

void IniFile::remove(const QString& section, const QString& key) {
  const int i = keyLine(section, key);
  if (i >= 0) lines_.removeAt(i);
}

bool IniFile::save() const {
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  for (const QString& l : lines_) {
    f.write(l.toUtf8());
    f.write("\n");
  }
  // commit() also fails when an earlier write did, so the writes above need no checks of their
  // own.
  return f.commit();
}

}  // namespace shell

#pragma once
// The settings file beside the program, read and written in the manner of the
// Windows profile functions: section and key names match without regard to
// case, lines this program does not touch (other sections, comments) stay.
#include <QString>
#include <QStringList>

namespace shell {

class IniFile {
 public:
  // A missing or unreadable file reads as empty.
  explicit IniFile(const QString& path);
  bool exists() const { return exists_; }
  // A null string when the section or key is missing.
  QString value(const QString& section, const QString& key) const;
  void setValue(const QString& section, const QString& key, const QString& value);
  void remove(const QString& section, const QString& key);
  // Writes the file whole (a new file, then renamed over the old one).
  bool save() const;

 private:
  int sectionLine(const QString& section) const;  // -1 when missing
  int sectionEnd(int header) const;               // line after the section's last line
  int keyLine(const QString& section, const QString& key) const;
  QString path_;
  QStringList lines_;
  bool exists_ = false;
};

}  // namespace shell

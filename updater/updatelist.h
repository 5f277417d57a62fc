#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace updater {

// The program folder with a trailing '/': TALLYRA_HOME when set, else the executable's folder.
QString app_dir();

// Splits a comma-separated list of file names. Items are kept as written (not trimmed);
// empty items from a leading, trailing or doubled comma are dropped.
QStringList split_file_list(const QString& value);

// A name that may be joined to the program folder and to the download address: a plain file
// name of [A-Za-z0-9._-], not "." or "..", and never the list file itself.
bool valid_file_name(const QString& name);

// A small ini reader in the manner of the Windows profile functions: section and key names
// match without regard to case, keys and values are trimmed, the first occurrence wins and
// commas have no special meaning.
class IniFile {
public:
    bool load(const QString& path);
    // A null string when the section or key is missing.
    QString value(const QString& section, const QString& key) const;

private:
    QHash<QString, QHash<QString, QString>> sections_;
};

}  // namespace updater

/*
 * Finds the program folder, cuts up and checks file names from a list, and reads ini files into
 * nested hashes. The free functions keep no state; IniFile holds what its last load() read, so
 * load() has to run before value() can find anything. split_file_list() does not judge its items,
 * so names from it still need valid_file_name() before they are joined to a path.
 */
#include "updatelist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace updater {

QString app_dir()
{
    QString dir = qEnvironmentVariable("TALLYRA_HOME");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    dir = QDir::cleanPath(dir);
    // cleanPath() drops a trailing slash except on a root, so the test keeps "/" from becoming
    // "//".
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

QStringList split_file_list(const QString& value)
{
    QStringList names;
    for (const QString& item : value.split(u','))
        if (!item.isEmpty())
            names << item;
    return names;
}

bool valid_file_name(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    if (name.compare(u"Update.txt", Qt::CaseInsensitive) == 0)
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                        (u >= u'0' && u <= u'9') || u == u'.' || u == u'_' || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

bool IniFile::load(const QString& path)
{
    sections_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // Points into sections_ and is set anew at each header, since an insertion there can move the
    // hash's values; null until the first header, so entries before it are skipped.
    QHash<QString, QString>* section = nullptr;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // Without a "]" the length -1 takes the rest of the line: "[Main]" and "[Main" both
            // give "main".
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toLower();
            section = &sections_[name];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!section || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        if (!section->contains(key))
            section->insert(key, line.mid(eq + 1).trimmed());
    }
    return true;
}

QString IniFile::value(const QString& section, const QString& key) const
{
    const auto s = sections_.constFind(section.toLower());
    if (s == sections_.constEnd())
        return {};
    return s->value(key.toLower());
}

}  // namespace updater

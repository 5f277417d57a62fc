/*
 * Words a failed write for the user by testing the path as it stands now, folder before file, so
 * the first obstacle found is the one named.
 */
#include "platform/text/files.h"

#include <QFileInfo>

namespace text {

QString write_failure(const QString& file) {
  const QFileInfo info(file);
  const QFileInfo folder(info.absolutePath());
  if (!folder.isDir()) return QStringLiteral("文件夹不存在");
  if (!folder.isWritable()) return QStringLiteral("没有写入该文件夹的权限");
  if (info.isDir()) return QStringLiteral("已有同名的文件夹");
  if (info.exists() && !info.isWritable()) return QStringLiteral("文件是只读的");
  return QStringLiteral("写入时出错，磁盘可能已满");
}

QString cannot_write(const QString& file, const QString& reason) {
  return QStringLiteral("不能写入 %1：%2").arg(file, reason);
}

}  // namespace text

#include "ui/manual_file.h"

#include <QDir>
#include <QFileInfo>

namespace velkado::ui {

QString FindManual(const QString& programFolder) {
  const QDir folder(programFolder);
  for (const QString& candidate : {QStringLiteral("manual.html"), QStringLiteral("../share/doc/velkado/manual.html")}) {
    const QFileInfo file(folder.filePath(candidate));
    if (file.isFile()) return file.canonicalFilePath();
  }
  return {};
}

}  // namespace velkado::ui

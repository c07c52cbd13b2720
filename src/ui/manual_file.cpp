#include "ui/manual_file.h"

#include "platform/installed_files.h"

namespace velkado::ui {

QString FindManual(const QString& programFolder) {
  return QString::fromStdString(FindManualFile(programFolder.toStdString()));
}

}  // namespace velkado::ui

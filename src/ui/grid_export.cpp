// The grid export: the save-file dialog, the question before an existing file is replaced, and
// the texts handed to the CSV writer (grid_csv.h).
#include "ui/grid_export.h"

#include <QFileInfo>

#include "ui/album_table.h"
#include "ui/desktop.h"
#include "ui/grid_csv.h"

namespace velkado::ui {
namespace {

constexpr char16_t kExportFilter[] = u"导出后，自行调整列宽(*.csv)";

GridTexts CellTexts(const AlbumTable& grid) {
  GridTexts rows;
  for (int row = 0; row < grid.rowCount(); ++row) {
    std::vector<std::u16string>& texts = rows.emplace_back();
    for (int column = 0; column < grid.columnCount(); ++column) {
      texts.push_back(grid.ItemText(row, column).toStdU16String());
    }
  }
  return rows;
}

}  // namespace

void ExportGridCsv(AlbumTable& grid, Desktop& desktop) {
  QString file;
  for (;;) {
    file = desktop.ChooseSaveFile(&grid, QString::fromUtf16(kExportFilter), QStringLiteral("csv"));
    if (file.isEmpty()) return;
    // A name typed without an extension gets the default one, as the dialog's own default would.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".csv");
    if (!QFileInfo::exists(file)) break;
    // "No" goes back to the dialog for another name, as the system's save dialog does.
    if (desktop.AskYesNo(&grid, QStringLiteral("确认另存为"),
                         QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(file).fileName()))) {
      break;
    }
  }
  WriteGridCsv(file.toStdString(), CellTexts(grid));
}

}  // namespace velkado::ui

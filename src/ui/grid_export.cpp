// The grid export of the album grid's control: the save-file dialog, the question before an
// existing file is replaced, and the texts handed to the core's CSV writer.
#include <QFileInfo>

#include "core/grid_csv.h"
#include "text/code_page.h"
#include "ui/desktop.h"
#include "ui/album_table.h"

namespace velkado::ui {
namespace {

constexpr char16_t kExportFilter[] = u"导出后，自行调整列宽(*.csv)";

}  // namespace

GridTexts AlbumTable::Texts() const {
  GridTexts rows;
  for (int row = 0; row < rowCount(); ++row) {
    std::vector<std::u16string>& texts = rows.emplace_back();
    for (int column = 0; column < columnCount(); ++column) texts.push_back(ItemText(row, column).toStdU16String());
  }
  return rows;
}

void AlbumTable::ExportGridCsv(Desktop& desktop) {
  QString file;
  for (;;) {
    file = desktop.ChooseSaveFile(this, QString::fromUtf16(kExportFilter), QStringLiteral("csv"));
    if (file.isEmpty()) return;
    // A name typed without an extension gets the default one, as the dialog's own default would.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".csv");
    if (!QFileInfo::exists(file)) break;
    // "No" goes back to the dialog for another name, as the system's save dialog does.
    if (desktop.AskYesNo(this, QStringLiteral("确认另存为"),
                         QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(file).fileName()))) {
      break;
    }
  }
  WriteGridCsv(file.toStdString(), Texts());
}

}  // namespace velkado::ui

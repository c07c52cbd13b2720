/*
 * Picks the workbook's path, has the sheet written there and words the outcome for the status
 * line, with an empty path standing for no workbook.
 */
#include "sheet/job_workbook.h"

#include <ctime>

#include "sheet/job_sheet.h"
#include "sheet/workbook_writer.h"

namespace velkado {

std::u16string WriteJobWorkbook(JobSheet& sheet, const SheetChoice& choice, const std::u16string& siteFolder) {
  if (sheet.Products().empty()) return {};
  const std::u16string path = choice.file.empty() ? WorkbookPathIn(siteFolder, std::time(nullptr)) : choice.file;
  // Has to precede the write, which takes the products in their present order.
  sheet.PutInListOrder();
  return WriteProductWorkbook(sheet.Products(), sheet.Thumbnails(), path) ? path : std::u16string();
}

std::u16string WorkbookNote(const std::u16string& path) {
  if (path.empty()) return u"商品表未能写入";
  const std::size_t slash = path.rfind(u'/');
  // Only the file name is shown: a/b.xlsx gives b.xlsx.
  return u"商品表：" + (slash == std::u16string::npos ? path : path.substr(slash + 1));
}

}  // namespace velkado

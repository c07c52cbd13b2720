#pragma once
// The end of a download job: its workbook written from what it recorded.
#include <string>

#include "core/sheet_choice.h"

namespace velkado {

class JobSheet;

// Writes the workbook of `sheet` to the chosen file, else a dated one in `siteFolder` (which ends
// with "/"). Gives its path; empty when the job recorded no product or the file could not be written.
std::u16string WriteJobWorkbook(JobSheet& sheet, const SheetChoice& choice, const std::u16string& siteFolder);

// "商品表：<file name>" for the status line; "商品表未能写入" without a path.
std::u16string WorkbookNote(const std::u16string& path);

}  // namespace velkado

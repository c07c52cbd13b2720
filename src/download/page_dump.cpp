/*
 * Joins folder and file name without adding a separator, then writes mark and page as one string.
 */
#include "download/page_dump.h"

#include "analysis/gallery_messages.h"
#include "download/download_lists.h"
#include "text/code_page.h"

namespace velkado {

void WritePageDump(const std::u16string& programFolder, const std::u16string& page) {
  WriteNewFile(programFolder + kGalleryDumpFile, "\xFF\xFE" + Utf16LeBytes(page));
}

}  // namespace velkado

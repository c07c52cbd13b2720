#pragma once
// "导出商品表…": the workbook of the albums in the grid, on demand, with what the last download
// job recorded of each of them; an album it did not download is a row without pictures.
#include <string>
#include <vector>

#include "core/album_pictures.h"

namespace velkado {

class JobSheet;

// False when the file could not be written whole (nothing is left under `path` then).
bool WriteGridWorkbook(const std::vector<JobAlbum>& albums, const JobSheet* lastJob, const std::u16string& path);

}  // namespace velkado

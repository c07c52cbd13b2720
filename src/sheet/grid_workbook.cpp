#include "sheet/grid_workbook.h"

#include "sheet/job_sheet.h"
#include "sheet/workbook_writer.h"

namespace velkado {

bool WriteGridWorkbook(const std::vector<JobAlbum>& albums, const JobSheet* lastJob, const std::u16string& path) {
  JobSheet grid;
  for (const JobAlbum& album : albums) grid.AddAlbum(album);
  grid.NotReachedBecause(u"未下载");
  if (lastJob != nullptr) grid.TakeRecordsOf(*lastJob);
  // The files as they are now: moved or deleted ones since the job are found out.
  grid.MeasureAll();
  grid.PutInListOrder();
  return WriteProductWorkbook(grid.Products(), grid.Thumbnails(), path);
}

}  // namespace velkado

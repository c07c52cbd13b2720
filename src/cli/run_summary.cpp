#include "cli/run_summary.h"

#include "analysis/list_retrieval.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "text/text_helpers.h"

namespace velkado {

RunTally TallyOfRun(const RunContext& context, bool jobEnded) {
  const AppState& state = context.state;
  RunTally tally;
  tally.productsListed = state.products.listed;
  tally.productsRead = state.products.read;
  tally.productsFailed = state.products.failed;
  tally.picturesSaved = context.savedPictures;
  tally.picturesSkipped = context.skippedPictures;
  tally.picturesFailed = context.failedPictures.Total();
  tally.jobEnded = jobEnded;
  for (std::int32_t i = 0; i < AlbumCount(state.albumList); ++i) {
    const AlbumRecord& album = AlbumAt(state.albumList, i);
    if (!album.remark.empty()) tally.failures.emplace_back(album.pageUrl, album.remark);
  }
  return tally;
}

std::vector<std::u16string> SummaryLines(const RunTally& tally) {
  std::vector<std::u16string> lines;
  lines.push_back(ProductTallyText(tally.productsListed, tally.productsRead, tally.productsFailed));
  for (const auto& [address, reason] : tally.failures) lines.push_back(u"失败：" + address + u" … " + reason);
  lines.push_back(u"图片：新下载" + NumberText(tally.picturesSaved) + u"张，已有" + NumberText(tally.picturesSkipped) +
                  u"张（下载记录跳过），失败" + NumberText(tally.picturesFailed) + u"张");
  return lines;
}

int ExitStatusOf(const RunTally& tally) {
  const bool anyPicture = tally.picturesSaved + tally.picturesSkipped > 0;
  // A product read whose pictures all failed is no success.
  const bool succeeded = tally.productsRead > 0 && tally.jobEnded && (anyPicture || tally.picturesFailed == 0);
  if (!succeeded) return 1;
  return tally.productsFailed == 0 && tally.picturesFailed == 0 ? 0 : 3;
}

}  // namespace velkado

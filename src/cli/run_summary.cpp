/*
 * Reduces the state of a finished run to one plain tally, from which both the closing text and the
 * exit status are derived, so the two rest on the same numbers. TallyOfRun takes no lock while it
 * copies the counts and walks the albums, so the run's threads must have ended before it is
 * called.
 */
#include "cli/run_summary.h"

#include "analysis/list_retrieval.h"
#include "analysis/page_fetch.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "text/text_helpers.h"

namespace velkado {

RunTally TallyOfRun(const RunContext& context, bool jobEnded) {
  const AppState& state = context.state;
  RunTally tally;
  tally.products = state.products;
  tally.unread = state.unreadProducts;
  tally.picturesSaved = context.savedPictures;
  tally.picturesSkipped = context.skippedPictures;
  tally.picturesFailed = context.failedPictures.Total();
  tally.jobEnded = jobEnded;
  for (std::int32_t i = 0; i < AlbumCount(state.albumList); ++i) {
    const AlbumRecord& album = AlbumAt(state.albumList, i);
    // Products done before and products a wall left unread are no failures: they are said apart.
    if (!album.remark.empty() && !album.doneBefore && album.remark != kNotReadWalled) {
      tally.failures.emplace_back(album.pageUrl, album.remark);
    }
  }
  return tally;
}

std::vector<std::u16string> SummaryLines(const RunTally& tally) {
  std::vector<std::u16string> lines;
  lines.push_back(ProductTallyText(tally.products));
  for (const auto& [address, reason] : tally.failures) lines.push_back(u"失败：" + address + u" … " + reason);
  lines.push_back(u"图片：新下载" + NumberText(tally.picturesSaved) + u"张，已有" + NumberText(tally.picturesSkipped) +
                  u"张（下载记录跳过），失败" + NumberText(tally.picturesFailed) + u"张");
  return lines;
}

int ExitStatusOf(const RunTally& tally) {
  if (!tally.unread.empty()) return kExitWalled;
  const bool anyPicture = tally.picturesSaved + tally.picturesSkipped > 0;
  // A product read whose pictures all failed is no success; a product done before is one.
  const bool readSucceeded = tally.products.read > 0 && tally.jobEnded && (anyPicture || tally.picturesFailed == 0);
  // Products done before count as success even when nothing was read: 5 skipped and 1 failed go on
  // to give 3, while 0 skipped and 1 failed give 1 here.
  if (!readSucceeded && tally.products.skipped == 0) return 1;
  // A run that only skipped products is whole: read 0, skipped 5 and no failures give 0.
  const bool whole = tally.products.failed == 0 && tally.picturesFailed == 0 && (tally.products.read == 0 || readSucceeded);
  return whole ? 0 : 3;
}

}  // namespace velkado

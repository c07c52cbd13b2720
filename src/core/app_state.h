#pragma once
// The run-time state the window and the logic threads share. Bytes that one thread writes while
// another polls them are atomic; the other fields are kept apart by those states: the window starts
// no retrieval during a download and no download during a retrieval, and locks its controls
// meanwhile. The settings and the album list take care of their own locking.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/album_list.h"
#include "core/kept_pages.h"
#include "core/last_job_sheet.h"
#include "core/settings_store.h"
#include "core/sheet_choice.h"

namespace velkado {

enum class RetrievalState : std::uint8_t { Idle, Running, StopRequested };

enum class DownloadState : std::uint8_t { Idle, Running, StopRequested };

// How the products of the last retrieval went; a retrieval of a list counts each product once,
// however many albums it gave.
struct ProductTally {
  std::int32_t listed = 0;  // products the address named
  std::int32_t read = 0;
  std::int32_t failed = 0;
  std::int32_t skipped = 0;  // done before, by the save folder's record: not read again
  std::int32_t unread = 0;   // not read: a login or verification wall stood that nobody passed
};

struct AppState {
  SettingsStore settings;
  std::u16string programFolder;  // folder of "soft.dat" and "log.err"; ends with "/"
  AlbumList albumList;
  std::atomic<bool> ready{false};  // once the start-up exchange is over
  std::atomic<RetrievalState> retrievalState{RetrievalState::Idle};
  std::atomic<DownloadState> downloadState{DownloadState::Idle};
  KeptPages keptPages;          // the pages of listed albums whose pictures are not listed yet
  // Only the gallery of the product typed, whatever the options say: for one run, never saved.
  std::atomic<bool> onlyMainPictures{false};
  ProductTally products;        // written by the retrieval, read once it has ended
  // The products of the last list left unread by a wall, the walled one first, in list order;
  // written by the retrieval, read once it has ended.
  std::vector<std::u16string> unreadProducts;
  // The save folder a list is retrieved for, whose record says which products are done; set
  // before the retrieval starts. Empty: no product is skipped.
  std::u16string listSaveFolder;
  // "重新下载已完成的商品": lists read every product again, whatever the record says. For one run.
  std::atomic<bool> readDoneAgain{false};
  // velkado-cli's --page-gap and --wall-wait for one run, in milliseconds; -1: as the settings say.
  std::atomic<std::int32_t> pageGapMs{-1};
  std::atomic<std::int32_t> wallWaitMs{-1};
  // velkado-cli's --reviews (the buyers' pictures on, whatever the settings say) and --pages for
  // one run; -1: the settings' most pages.
  std::atomic<bool> buyerPicturesForRun{false};
  // velkado-cli's --product-folders: one folder per product for this run, whatever the settings say.
  std::atomic<bool> productFoldersForRun{false};
  std::atomic<std::int32_t> maxPagesForRun{-1};
  // velkado-cli's --browser for product pages, for one run: a BrowserReading's number; -1: the
  // settings' 读取方式.
  std::atomic<std::int32_t> browserReadingForRun{-1};
  // The product workbook of each job; set before any job runs (velkado-cli's options).
  SheetChoice sheet;
  LastJobSheet lastJobSheet;  // for "导出商品表…"
  std::atomic<bool> exportingSheet{false};  // "导出商品表…" is writing one; a second waits for it
};

}  // namespace velkado

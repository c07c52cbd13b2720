#pragma once
// The run-time state the window and the logic threads share. Bytes that one thread writes while
// another polls them are atomic; the other fields are kept apart by those states: the window starts
// no retrieval during a download and no download during a retrieval, and locks its controls
// meanwhile. The settings and the album list take care of their own locking.
#include <atomic>
#include <cstdint>
#include <string>

#include "core/album_list.h"
#include "core/settings_store.h"

namespace velkado {

// retrievalState
inline constexpr std::uint8_t kRetrievalIdle = 0;
inline constexpr std::uint8_t kRetrievalRunning = 1;
inline constexpr std::uint8_t kRetrievalStopRequested = 2;
// downloadState
inline constexpr std::uint8_t kDownloadIdle = 0;
inline constexpr std::uint8_t kDownloadRunning = 1;
inline constexpr std::uint8_t kDownloadListComplete = 2;  // the current album's picture list is complete
inline constexpr std::uint8_t kDownloadStopRequested = 3;

struct AppState {
  SettingsStore settings;
  std::u16string programFolder;  // folder of "soft.dat" and "log.err"; ends with "/"
  AlbumList albumList;
  // Selects the settings slot; SITE_JD once start-up has ended. Atomic because the window reads
  // it while the start-up thread or a retrieval sets it.
  std::atomic<std::int32_t> siteIndex{0};
  std::atomic<std::uint8_t> readyFlag{0};  // 1 once the start-up exchange is over
  std::atomic<std::uint8_t> retrievalState{kRetrievalIdle};
  std::atomic<std::uint8_t> downloadState{kDownloadIdle};
  std::u16string siteFolder;    // level between save folder and album folders, "京东/" after a JD read
  std::u16string subFolder;     // a second such level; empty for JD
  std::u16string lastPageText;  // the last product page read
  std::u16string lastPageUrl;   // where lastPageText came from, after redirects
  std::u16string readFailure;   // why the retrieval's page could not be read, for the status line; else empty
  std::u16string historyUrl;    // history of the album being listed
};

}  // namespace velkado

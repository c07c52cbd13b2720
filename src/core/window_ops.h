#pragma once
// What the logic reports to a front end: rows, status, progress, messages. It carries no query of
// a front end's inputs: the address, the save folder and the chosen albums are handed to the logic
// when it starts. Any thread may call any operation. An operation that changes the screen is done
// on the window's thread while the caller waits; only ConfigLoaded returns at once. The GUI
// implements this with Qt, the CLI on a terminal, the tests with a recording fake.
#include <cstdint>
#include <string>
#include <vector>

#include "core/album_progress.h"

namespace velkado {

class WindowOps {
public:
  virtual ~WindowOps() = default;

  // The retrieving state: controls that could disturb a retrieval are locked, and unlocked again.
  // The logic keeps retrievalState itself.
  virtual void BeginRetrievalUi() = 0;
  virtual void EndRetrievalUi() = 0;
  // The downloading state; EndDownloadUi leaves the status line at "下载完毕" and the progress
  // line empty. The logic keeps downloadState itself.
  virtual void BeginDownloadUi() = 0;
  virtual void EndDownloadUi() = 0;

  // The album list was emptied for a new retrieval: rows, selection and thumbnails go. Called on
  // the thread that starts the retrieval, before the retrieval runs.
  virtual void ClearAlbumRows() = 0;
  // Shows album `index` of the album list in the grid.
  virtual void AddAlbumRow(std::int32_t index) = 0;
  // Fits the row heights to their contents and redraws the grid.
  virtual void RefreshGrid() = 0;
  // Album `index` came short in a download: why it has no pictures, or how many of them failed and
  // why. The grid shows it in the album's "备注" until the list is emptied.
  virtual void SetAlbumNote(std::int32_t index, const std::u16string& text) = 0;
  // How far the download has come with album `index`: the grid shows its count and state.
  virtual void ShowAlbumProgress(std::int32_t index, const AlbumProgress& progress) = 0;
  // The download now fetches the pictures of the album in `folder`: the window's "打开" opens it
  // until the download ends.
  virtual void ShowDownloadingAlbum(const std::u16string& folder) = 0;
  // The download job has finished `albumsDone` of the `albumsTotal` albums it has taken so far
  // (a list still being retrieved hands it more). Told as the count changes; the window asks with
  // it before it closes during a download.
  virtual void ShowJobProgress(std::int32_t albumsDone, std::int32_t albumsTotal) = 0;
  // Shows every album row selected, before the automatic download takes them all; the "全选" box
  // and the selection counter follow the selection.
  virtual void SelectAllAlbums() = 0;

  virtual void SetAlbumListCaption(const std::u16string& text) = 0;
  virtual void SetStatusLine(const std::u16string& text) = 0;
  // Why the product's page could not be read: the window shows it in the status line; a terminal
  // writes it where errors go.
  virtual void ShowReadFailure(const std::u16string& reason) = 0;
  virtual void SetProgressLine(const std::u16string& text) = 0;
  virtual void AddAddressSuggestion(const std::u16string& text) = 0;
  // Modal box with one OK button, captioned "Velkado"; returns when the user closes it.
  virtual void ShowMessage(const std::u16string& text) = 0;
  // The shop put a login or a verification at `address` in front of the product page. The window
  // offers to open it in the login browser, where the user passes it; a terminal names it and
  // where to log in. Returns once the user has answered.
  virtual void OfferLogin(const std::u16string& address) = 0;
  // JD said the run reads too fast: page reads wait, `secondsLeft` more seconds (told once a
  // second). The window counts down in its status line; a terminal says the wait once.
  virtual void ShowWallWait(int secondsLeft) = 0;
  // A list met a login or a verification at `address`: the window opens the login browser there
  // and returns once its dialog is closed, true to read the page again; a terminal returns false.
  virtual bool PassWall(const std::u16string& address) = 0;

  // The start-up exchange is over: the splash goes, the window shows and becomes ready. Does not wait.
  virtual void ConfigLoaded() = 0;
  // Fills the site selector, selects entry 16 and runs the address and site handlers.
  virtual void SetSiteList(const std::vector<std::u16string>& names) = 0;
  virtual void ShowUpdateLink() = 0;
  virtual void SetServiceNotice(const std::u16string& text) = 0;

  // The desktop's file browser on a folder (the download job with FLAG_OPEN_FOLDER, the "打开"
  // button), and its web browser on an http or https address (the update page). Neither waits
  // for the program it starts, and neither reports a failure.
  virtual void OpenFolder(const std::u16string& path) = 0;
  // The download job wrote its product workbook at `path`: the window offers "打开" for it, a
  // terminal names it.
  virtual void ShowProductSheet(const std::u16string& path) = 0;
  virtual void OpenAddress(const std::u16string& url) = 0;
};

}  // namespace velkado

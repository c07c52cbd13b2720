#pragma once
// The run's two commands, as both front ends give them: "获取相册" (StartRetrieval) and "下载"
// (StartDownload). Each is handed its inputs, keeps the state bytes and starts its thread; a
// retrieval that listed one product starts the download itself, with the save folder the front end
// last reported, so nothing ever asks a front end for an input.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "download/download_job.h"

namespace velkado {

class LogicThreads;
class RunContext;

// Shown when no thread can be had for the retrieval or the download job.
inline constexpr char16_t kRetrievalThreadFailed[] = u"Create thread:GetListFunc failed.";
inline constexpr char16_t kJobThreadFailed[] = u"Create thread:DownJobFunc failed.";

enum class CommandOutcome : std::uint8_t {
  Started,        // the thread runs
  StopRequested,  // the command was already running: it is asked to stop instead
  Refused,        // not now: start-up is not over, or (retrieval) a download runs
  NoThread,       // no thread could be started; the front end was told
};

class Session {
public:
  Session(RunContext& context, LogicThreads& threads) : context_(context), threads_(threads) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // "获取相册": with start-up over and no download running, the album list is emptied and the
  // retrieval of `address` starts; a second press while it runs asks it to stop.
  CommandOutcome StartRetrieval(const std::u16string& address);

  // "下载": with no job running, a job over `albums` into `saveFolder` starts; a press while one
  // runs asks it to stop.
  CommandOutcome StartDownload(const std::u16string& saveFolder, std::vector<std::int32_t> albums);

  // Ends the run's work as "终止下载" would: a running retrieval and a running download are asked
  // to stop, and neither a retrieval nor a download starts any more (velkado-cli on SIGINT/SIGTERM).
  void Stop();

  // With `on`, a list's download starts as soon as its first album is listed and takes the albums
  // as they are listed, so that the list's page reads and its pictures overlap (velkado-cli);
  // without it (the window), it starts once the list is retrieved. Set while no retrieval runs.
  void OverlapListDownloads(bool on) { overlapLists_ = on; }

  // The save folder the front end shows, kept up to date by it; the automatic download after a
  // retrieval goes there.
  void SetSaveFolder(const std::u16string& folder);
  std::u16string SaveFolder() const;

private:
  void RetrieveThenDownload(const std::u16string& address);
  // The download job's start, as "下载" or a retrieval asks for it.
  CommandOutcome StartJob(DownloadJob job);
  // Asks a running retrieval and a running download to stop.
  void RequestStops();

  RunContext& context_;
  LogicThreads& threads_;
  std::atomic<bool> stopped_{false};
  std::atomic<bool> overlapLists_{false};
  // A download takes the albums of the running retrieval as they are listed: a stop of either is
  // a stop of the whole list.
  std::atomic<bool> feeding_{false};
  mutable std::mutex saveFolderMutex_;
  std::u16string saveFolder_;
};

}  // namespace velkado

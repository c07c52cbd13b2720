#pragma once
#include <cstddef>
#include <string>

namespace velkado {

class RunContext;

// The download job's thread body: the chosen albums, one after the other, listed, downloaded by
// the worker pool (or written as Thunder lists), with their history and the file corrections.
// Started with downloadState already 1; leaves it 0.
void RunDownloadJob(RunContext& context);

// "正在下载第%d/%d个图集"
std::u16string AlbumStatusText(std::size_t position, std::size_t count);

}  // namespace velkado

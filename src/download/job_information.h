#pragma once
// A message that only informs ("主图列表已读取完毕"). In a job of one album it is a box; a job of
// several albums would stop at it once per album, so there it is a status line and the job goes
// on. Messages that report an error stay boxes.
#include <cstdint>
#include <string_view>

namespace velkado {

class RunContext;

void ShowJobInformation(RunContext& context, std::int32_t albumsInJob, std::u16string_view text);

// A problem with one album that the user cannot answer (a page without a gallery): a box, but a
// status line while a list of products runs, which no box may hold up.
void ShowAlbumProblem(RunContext& context, std::u16string_view text);

}  // namespace velkado

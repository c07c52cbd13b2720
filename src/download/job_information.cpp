/*
 * Chooses between a message box and the status line by the size of the job.
 */
#include "download/job_information.h"

#include <string>

#include "core/run_context.h"
#include "core/window_ops.h"

namespace velkado {

void ShowJobInformation(RunContext& context, std::int32_t albumsInJob, std::u16string_view text) {
  if (albumsInJob > 1 || context.state.products.listed > 1) {
    context.Window().SetStatusLine(std::u16string(text));
  } else {
    context.Window().ShowMessage(std::u16string(text));
  }
}

void ShowAlbumProblem(RunContext& context, std::u16string_view text) {
  // The albums of the job don't count here: five albums of one listed product still give a box.
  if (context.state.products.listed > 1) {
    context.Window().SetStatusLine(std::u16string(text));
  } else {
    context.Window().ShowMessage(std::u16string(text));
  }
}

}  // namespace velkado

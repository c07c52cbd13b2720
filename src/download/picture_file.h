#pragma once
// A picture is written under a temporary dot-name in its own folder and takes its final name only
// once it is whole and every check has passed: a kill, a crash, a stop or a full disk never leaves
// a torn file under a picture's name. The temporary names are hidden, end in ".part", and are
// swept from an album folder the next time that album is downloaded.
#include <cstddef>
#include <string>
#include <string_view>

namespace velkado {


// ".NAME.part" beside `finalPath` (".主图_3.jpg.part"). A NAME too long for the 255-byte limit
// of one name component is cut and carries the picture's `index`, so cut names stay apart.
std::u16string PartPath(const std::u16string& finalPath, std::size_t index);

// True for a name of our temporary files: a dot-name ending in ".part".
bool IsPartName(std::string_view utf8Name);

// Removes the temporary files a killed run left in `folder` (not in folders below it).
void RemoveLeftoverParts(const std::u16string& folder);

enum class PictureResult { Saved, Failed, Stopped };

struct PictureOutcome {
  PictureResult result = PictureResult::Failed;
  std::u16string reason;  // why it failed, for the user
};

// After the fetch into `partPath`: a picture whose verdict is Saved is renamed to `finalPath`;
// otherwise (or when the renaming fails) the temporary file goes and no file under the final name
// is made. Gives the verdict, or the failed renaming's reason.
PictureOutcome FinishPicture(const PictureOutcome& verdict, const std::u16string& partPath,
                             const std::u16string& finalPath);

}  // namespace velkado

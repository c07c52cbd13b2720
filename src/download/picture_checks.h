#pragma once
// Corrections after an album's batch: each file's extension by its first bytes, and file times in
// list order so that sorting by time gives the album's order.
#include <ctime>
#include <string>
#include <vector>

namespace velkado {

// The extension the first bytes of a file show (".jpg", ".png", ".gif", ".bmp", ".tga", ".ico",
// ".cur", ".tiff", and ".mp4" for the main video), or empty. Bytes beyond the end of `head` count as 0.
std::u16string SignatureExtension(const std::string& head);

// True when the first bytes show a picture: one SignatureExtension knows (but a video), or a WebP or AVIF one
// (picture servers send these too). An error page or an empty reply is none.
bool IsPictureContent(const std::string& head);

// Renames the file at `path` to carry the extension its content shows, and puts the new path into
// `path` whether or not the renaming worked. False when there is no such file, it cannot be read,
// or a file of the new name is already there (it is never replaced).
bool DetectPictureType(std::u16string& path);

// DetectPictureType on every picture of an album in `folder`; each name then is the name as it now is.
void FixPictureFormats(const std::u16string& folder, std::vector<std::u16string>& fileNames);

// Access and modification times: the first picture now, each later one a minute older.
void FixPictureOrder(const std::u16string& folder, const std::vector<std::u16string>& fileNames);

// Both times of an existing file to `seconds` since 1970 (nothing when it is not above 0). A file
// that cannot be opened for reading and writing is left alone.
void SetFileTimes(const std::u16string& path, std::time_t seconds);

}  // namespace velkado

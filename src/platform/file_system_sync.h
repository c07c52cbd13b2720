#pragma once
#include <string>

namespace velkado {

// Writes every changed file of the file system that holds `utf8Folder` to the disk, so what was
// renamed into place there survives a power cut. False when the folder cannot be opened or the
// file system reports a write error.
bool SyncFileSystemOf(const std::string& utf8Folder);

}  // namespace velkado

#pragma once
#include <string>

namespace velkado {

class WindowOps;

// Creates every missing folder level of `path`. The path is first trimmed and given a final "/";
// the caller goes on with it as changed. A level that cannot be created is shown in a message box
// (its path as the text) and gives false. An absolute path starts at the root "/".
bool MakeDirTree(std::u16string& path, WindowOps& window);

}  // namespace velkado

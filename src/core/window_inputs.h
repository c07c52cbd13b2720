#pragma once
// What the window takes from outside: the clipboard's text at start and a path dropped on it.
#include <string>

namespace velkado {

// The clipboard's text trimmed of blanks when it has 1 to 199 characters; otherwise empty and the
// address box keeps what it has.
std::u16string AddressFromClipboard(const std::u16string& clipboard);

// The save folder a dropped path stands for, ending with "/": an existing folder is taken as it
// is (a dot in its name included), an existing file gives its folder; a path that does not exist
// is a file when its last dot comes after its last "/". Only the first 511 characters count.
// Empty when nothing is left.
std::u16string SaveFolderFromDrop(const std::u16string& path);

}  // namespace velkado

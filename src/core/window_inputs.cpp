#include "core/window_inputs.h"

#include <filesystem>
#include <system_error>

#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr std::size_t kLongestClipboardAddress = 199;
constexpr std::size_t kLongestDroppedPath = 511;

}  // namespace

std::u16string AddressFromClipboard(const std::u16string& clipboard) {
  std::u16string text = TrimBlanks(clipboard);
  if (text.size() > kLongestClipboardAddress) text.clear();
  return text;
}

std::u16string SaveFolderFromDrop(const std::u16string& path) {
  std::u16string folder = path.substr(0, kLongestDroppedPath);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(ToUtf8(folder), error);
  const std::size_t lastSlash = folder.rfind(u'/');
  const bool isFile = std::filesystem::exists(status)
                          ? !std::filesystem::is_directory(status)
                          : folder.rfind(u'.') != std::u16string::npos &&
                                (lastSlash == std::u16string::npos || folder.rfind(u'.') > lastSlash);
  if (isFile) folder.resize(lastSlash == std::u16string::npos ? 0 : lastSlash);
  if (folder.empty() && lastSlash == 0) folder.assign(1, u'/');  // a file right under the root
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  return folder;
}

}  // namespace velkado

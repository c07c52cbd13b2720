#pragma once
#include <functional>
#include <string>

namespace velkado {

class WindowOps;
struct ServiceResults;

// True for an address the desktop may be asked to open: http:// or https:// (any letter case)
// with something after it, and no blank or control character.
bool IsWebAddress(const std::u16string& address);

// "版本号：" + field 0, cut before the first "#", compared code unit by code unit with this build's
// version text. A newer version with a web address in field 1: the update link, the update
// notice, the page opened, 1 s, then `endProcess`(0); returns true. Otherwise the service notice
// is set and the result is false.
bool RunVersionCheck(WindowOps& window, const ServiceResults& results, const std::function<void(int)>& endProcess);

}  // namespace velkado

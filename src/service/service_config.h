#pragma once
// Where the start-up exchange's service addresses come from: the variable VELKADO_SERVICE, else
// the file "service.conf" in the program folder, else nowhere. With none there is no exchange.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velkado {

inline constexpr char kServiceFileName[] = "service.conf";
inline constexpr char kServiceVariable[] = "VELKADO_SERVICE";
// Each address that does not answer costs a start-up a failed fetch and a pause.
inline constexpr std::size_t kMaxServiceAddresses = 3;

// The file's addresses: one a line, blank lines and lines starting with "#" skipped.
std::vector<std::u16string> ServiceAddressesInFile(std::string_view text);
// The variable's addresses, separated by blanks.
std::vector<std::u16string> ServiceAddressesInVariable(std::string_view text);

// The addresses in use. A set variable wins over the file, also when it is empty (no service).
// Anything but an http:// or https:// address is skipped; at most kMaxServiceAddresses, in order.
std::vector<std::u16string> ConfiguredServiceAddresses(const std::u16string& programFolder);

}  // namespace velkado

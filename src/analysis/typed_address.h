#pragma once
// What the address box (or velkado-cli's address) asks for, as the retrieval reads it.
#include <string>

namespace velkado {

class HttpClient;

// The text's first product as its desktop page address. A JD short link ("3.cn/<code>") that
// stands before any product is followed once with `http` (no further), and the product taken from
// the address it leads to. Any text without a product comes back unchanged, for the retrieval's own
// checks to judge. Runs on the retrieval thread: a short link costs one exchange.
std::u16string ProductAddressOfText(const HttpClient* http, const std::u16string& text);

}  // namespace velkado

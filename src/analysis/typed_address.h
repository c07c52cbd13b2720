#pragma once
// What the address box (or velkado-cli's address) asks for, as the retrieval reads it.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace velkado {

class HttpClient;

// The text's first product as its desktop page address. A JD short link ("3.cn/<code>") that
// stands before any product is followed once with `http` (no further), and the product taken from
// the address it leads to. Any text without a product comes back unchanged, for the retrieval's own
// checks to judge. Runs on the retrieval thread: a short link costs one exchange.
std::u16string ProductAddressOfText(const HttpClient* http, const std::u16string& text);

// Every product a text names (a pasted list, share texts, a file), in the order they stand, each
// once, as desktop page addresses; short links are followed as above. A short link that leads to
// no product stays as it is, for the retrieval to report like any address it cannot read. Each
// link waits for `waitTurn`, when given, as every page read of a list does; false leaves it unfollowed.
std::vector<std::u16string> ProductListOfText(const HttpClient* http, const std::u16string& text,
                                             const std::function<bool()>& waitTurn = {});

// One product under any scheme: what follows "://" (two addresses of one product compare equal).
std::u16string ProductKey(const std::u16string& address);

// How many different products and short links a text names, none followed: 2 or more make it a list.
std::size_t ProductsNamedIn(const std::u16string& text);

// The different products (desktop addresses) and short links a text names, none followed, in
// order, one after the other with a blank between: a list file as the address box shows it.
std::u16string ProductListLine(const std::u16string& text);

// The longest clipboard text taken whole into the address box when it holds a list.
inline constexpr std::size_t kLongestClipboardList = 100000;
// What the address box takes from the clipboard when the window starts: nothing when the text names
// no product or short link, a text of two or more products whole (up to kLongestClipboardList
// characters, blanks around it trimmed), else the single-address rule of AddressFromClipboard.
std::u16string AddressTextFromClipboard(const std::u16string& clipboard);

}  // namespace velkado

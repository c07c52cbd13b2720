#pragma once
// A small document a product's album needs besides its page (the description, the video's play
// address): fetched fresh into memory, named as coming from the product page.
#include <optional>
#include <string>

namespace velkado {

class RunContext;

struct InterfaceReply {
  std::optional<std::u16string> text;  // the reply's text; none when no 2xx reply came
  std::u16string failure;              // then why, in words for the status line
};

InterfaceReply FetchInterfaceText(RunContext& context, const std::u16string& address, const std::u16string& productPage);

}  // namespace velkado

#pragma once
#include <string>
#include <string_view>

#include "net/http_response.h"

namespace velkado {

// The value of header `name` (any case) in the final reply, without blanks at either end; empty
// when the reply has no such header. With several, the first.
std::u16string ReplyHeader(const HttpResponse& response, std::u16string_view name);

}  // namespace velkado

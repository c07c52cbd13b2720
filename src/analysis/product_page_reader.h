#pragma once
#include <string>

namespace velkado {

class RunContext;

// Fetches a product page, lists the product as an album and keeps the page text for the download.
void ReadProductPage(RunContext& context, const std::u16string& address);

}  // namespace velkado

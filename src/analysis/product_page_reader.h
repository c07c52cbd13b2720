#pragma once
#include <cstdint>
#include <string>

#include "core/kept_pages.h"

namespace velkado {

class HttpClient;
class RunContext;

// How reading a product's page ended.
enum class ProductReadEnd : std::uint8_t {
  Product,      // a title and a gallery (or a title, with the gallery in no form known here)
  Wall,         // JD asked for a login or a check instead
  NoProduct,    // a page came, but it names no product
  FetchFailed,  // no page came
  NotRead,      // not asked for: the run met a wall nobody passed, or was stopped
};

// A product read from its desktop page, or from its phone page when the desktop page gives none.
// Touches no run state but the pace and walls its page reads share, so that several products can
// be read at once.
struct ProductRead {
  ProductReadEnd end = ProductReadEnd::FetchFailed;
  std::u16string title;  // as the page gives it; AddAlbum cleans it
  KeptPage page;         // the page that gave the product; empty unless end is Product
  // Unless end is Product: why, in words for the status line, the remark column or a message box.
  std::u16string reason;
  // With a failed fetch: libcurl's own English words, for a tooltip or a log; else empty.
  std::u16string detail;
  // A wall that a login in the window can pass: where to open the login browser; else empty.
  std::u16string loginAddress;
};

ProductRead ReadProduct(RunContext& context, const std::u16string& address);

// What reading and listing one typed product came to.
struct ProductPageOutcome {
  std::int32_t albums = 0;  // how many albums it listed
  // Why the page could not be read (a wall or a failed fetch), for the status line; else empty.
  std::u16string readFailure;
};

// Reads the product at `address` and lists it as albums (the product's page kept for the
// download), or says why it could not: a wall or a failed fetch in the outcome (a passable wall
// also with the login offer), a page without a product with a message box.
ProductPageOutcome ReadProductPage(RunContext& context, const std::u16string& address);

// Lists a product that `read` found at `address` (as typed) as the run's albums, each added in
// order with its row: the product's own gallery (its page kept for the download), the gallery of
// each other colour (read from that colour's page when it is downloaded), the description and the
// buyers' pictures, as the options want them. Nothing is listed before start-up has ended. Returns how many albums it listed.
std::int32_t ListReadProduct(RunContext& context, const std::u16string& address, ProductRead&& read);

}  // namespace velkado

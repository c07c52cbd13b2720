#include "analysis/list_pages_reading.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "analysis/page_fetch.h"
#include "core/browser_pages.h"
#include "core/picture_sets.h"
#include "core/run_context.h"
#include "core/window_ops.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {

using nlohmann::json;

std::optional<ListPageShown> ReadListPageDocument(std::string_view document, const std::u16string& address) {
  const json root = json::parse(document.begin(), document.end(), nullptr, false);
  if (!root.is_object()) return std::nullopt;
  const auto html = root.find("html");
  if (html == root.end() || !html->is_string()) return std::nullopt;
  const std::u16string text = FromUtf8(html->get_ref<const std::string&>());
  ListPageShown shown;
  const auto url = root.find("url");
  if (url != root.end() && url->is_string()) shown.url = FromUtf8(url->get_ref<const std::string&>());
  if (shown.url.empty()) shown.url = address;
  shown.page = ReadProductListPage(text, shown.url);
  // A page that shows products is the list, whatever its words; one that shows none may be a wall.
  shown.wall = WallOfAddress(shown.url, 200, text.empty());
  if (shown.wall == PageWall::None && shown.page.products.empty()) shown.wall = WallOfWords(text, WallWords::All);
  return shown;
}

std::u16string ListProductsFoundText(bool search, std::size_t count) {
  return std::u16string(search ? u"从搜索读取到" : u"从店铺读取到") + NumberText(static_cast<long long>(count)) + u"个商品";
}

ListPagesRead ReadListPages(RunContext& context, const std::u16string& address) {
  ListPagesRead result;
  if (context.browserPages == nullptr) return result;
  AppState& state = context.state;
  PageReadGate& gate = context.pageReads;
  WindowOps& window = context.Window();
  const auto stopped = [&state] { return state.retrievalState == RetrievalState::StopRequested; };
  const auto waiting = [&window](int secondsLeft) { window.ShowWallWait(secondsLeft); };
  const int mostPages = MaxPagesOfRun(state);

  std::vector<std::u16string> numbers;
  std::set<std::u16string> visited;
  std::u16string next = address;
  int tooFrequentInRow = 0;
  while (!next.empty() && result.pages < mostPages) {
    if (gate.Closed()) {
      result.failure = kNotReadWalled;
      break;
    }
    if (!gate.Pace().WaitTurn(stopped, waiting)) {
      result.failure = kNotReadStopped;
      break;
    }
    const BrowserPageRead read = context.browserPages->Read(next);
    if (!read.read) {
      result.failure = read.reason;
      break;
    }
    const std::optional<ListPageShown> shown = ReadListPageDocument(read.document, next);
    if (!shown) {
      result.failure = u"浏览器交回的不是页面";
      break;
    }
    const ProductListPage& page = shown->page;
    const PageWall wall = shown->wall;
    if (wall == PageWall::TooFrequent && ++tooFrequentInRow < kTooFrequentTries) {
      gate.MetTooFrequent();
      continue;
    }
    if (wall != PageWall::None) {
      result.wall = wall;
      result.wallAddress = shown->url;
      result.failure = WallReason(wall);
      break;
    }
    tooFrequentInRow = 0;
    if (page.products.empty()) break;
    AddPageProducts(numbers, page.products);
    ++result.pages;
    visited.insert(next);
    // A link back to a page read already ends the list rather than going round.
    next = visited.count(page.nextPage) > 0 ? std::u16string() : page.nextPage;
  }
  for (const std::u16string& number : numbers) result.products.push_back(u"https://item.jd.com/" + number + u".html");
  return result;
}

}  // namespace velkado

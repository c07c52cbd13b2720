#include "analysis/page_fetch.h"

#include <chrono>
#include <utility>

#include "analysis/browser_document.h"
#include "core/browser_pages.h"
#include "core/run_context.h"
#include "core/window_ops.h"
#include "net/http_client.h"
#include "net/response_text.h"
#include "text/code_page.h"

namespace velkado {
namespace {

PageReply NotRead(const char16_t* reason) {
  PageReply reply;
  reply.reason = reason;
  return reply;
}

PageReply FetchOnce(const HttpClient& http, const HttpRequest& request, unsigned textFlags, const GaveWhatWasAsked& gave) {
  PageReply reply;
  reply.asked = true;
  reply.fetched = http.FetchUrl(request, reply.response, 0) && reply.response.statusCode >= 200 &&
                  reply.response.statusCode <= 299;
  if (reply.fetched || reply.response.statusCode != 0) reply.text = GetResponseText(reply.response, textFlags);
  const bool emptyBody = reply.response.body.empty();
  std::string().swap(reply.response.body);  // the text is all that is read from here on
  const long status = reply.response.statusCode;
  reply.wall = WallOfAddress(reply.response.finalUrl, status > 0 && status < 1000 ? static_cast<int>(status) : 0, emptyBody);
  if (reply.wall == PageWall::None && !(gave && gave(reply))) {
    reply.wall = WallOfWords(reply.text, gave ? WallWords::All : WallWords::Unmistakable);
  }
  return reply;
}

// A read of the page in the logged-in browser: its document is the text, the address it landed
// on the final address, and a wall is judged from that address and the rendered page.
PageReply BrowserReadOnce(BrowserPages& browser, const std::u16string& address, const GaveWhatWasAsked& gave) {
  PageReply reply;
  reply.asked = true;
  BrowserPageRead read = browser.Read(address);
  if (!read.read) {
    reply.reason = std::move(read.reason);
    return reply;
  }
  reply.fetched = true;
  reply.response.statusCode = 200;
  const BrowserDocumentPage page = BrowserDocumentPageOf(read.document);
  reply.response.finalUrl = page.url.empty() ? address : page.url;
  reply.text = FromUtf8(read.document);
  reply.wall = WallOfAddress(reply.response.finalUrl, 200, read.document.empty());
  if (reply.wall == PageWall::None && !(gave && gave(reply))) {
    reply.wall = WallOfWords(page.html, gave ? WallWords::All : WallWords::Unmistakable);
  }
  return reply;
}

// The pace before every read, "too frequent" waited out, a passable wall offered to a person. A
// read that failed with a stop asked for (a browser read a stop ends at once) is no read: the
// page is left for a later run, as one never come to.
PageReply ReadThroughGate(RunContext& context, const std::function<PageReply()>& once) {
  PageReadGate& gate = context.pageReads;
  AppState& state = context.state;
  WindowOps& window = context.Window();
  const auto stopped = [&state] {
    return state.retrievalState == RetrievalState::StopRequested || state.downloadState == DownloadState::StopRequested;
  };
  const auto waiting = [&window](int secondsLeft) { window.ShowWallWait(secondsLeft); };

  int tooFrequentInRow = 0;
  bool passTried = false;
  for (;;) {
    if (gate.Closed()) return NotRead(kNotReadWalled);
    if (!gate.Pace().WaitTurn(stopped, waiting)) return NotRead(kNotReadStopped);
    // Counted before the read: a wall another reader passed while this one read is passed for it too.
    const std::uint32_t passesBefore = gate.Passes();
    PageReply reply = once();
    if (!reply.fetched && stopped()) return NotRead(kNotReadStopped);
    if (reply.wall == PageWall::TooFrequent && ++tooFrequentInRow < kTooFrequentTries) {
      // Waited out in the pace, where every other reader waits as well.
      gate.MetTooFrequent();
      continue;
    }
    if (!IsPassableWall(reply.wall) || !gate.PassWalls()) return reply;
    const std::u16string& at = reply.response.finalUrl;
    const std::u16string wallAddress = at.empty() ? std::u16string(kLoginPageAddress) : at;
    if (!passTried) {
      passTried = true;
      if (gate.Pass(passesBefore, [&] { return window.PassWall(wallAddress); })) continue;
    }
    gate.Close(wallAddress);
    return reply;
  }
}

}  // namespace

PageReply FetchPage(RunContext& context, const HttpRequest& request, unsigned textFlags, const GaveWhatWasAsked& gave) {
  if (context.http == nullptr) return NotRead(kNotReadStopped);
  const HttpClient& http = *context.http;
  return ReadThroughGate(context, [&] { return FetchOnce(http, request, textFlags, gave); });
}

PageReply ReadBrowserPage(RunContext& context, const std::u16string& address, const GaveWhatWasAsked& gave) {
  if (context.browserPages == nullptr) return NotRead(kNotReadStopped);
  BrowserPages& browser = *context.browserPages;
  return ReadThroughGate(context, [&] { return BrowserReadOnce(browser, address, gave); });
}

}  // namespace velkado

#pragma once
// Every request to JD's page and data hosts goes through here: product pages, colour pages,
// description documents, the video's play address, short links. The read waits for the run's
// pace; a "too frequent" wall is waited out and read again; a login or a verification in a list is
// offered to a person once, and when it stays, no page of the run is read any more.
#include <functional>
#include <string>

#include "analysis/page_wall.h"
#include "net/http_request.h"
#include "net/http_response.h"

namespace velkado {

class RunContext;

// Why a page was not asked for at all.
inline constexpr char16_t kNotReadWalled[] = u"未读取：需要登录或验证";
inline constexpr char16_t kNotReadStopped[] = u"未读取：已停止";
// After this many "too frequent" walls in a row on one page, the page is given up.
inline constexpr int kTooFrequentTries = 3;

struct PageReply {
  bool asked = false;    // false: not read (`reason` says why)
  bool fetched = false;  // a 2xx reply came
  HttpResponse response;  // its body already read into `text`
  std::u16string text;    // the reply's text: the whole page; empty when no reply came
  PageWall wall = PageWall::None;
  std::u16string reason;  // unless asked: why not; a browser read that got no document: why
};

// Whether a fetched page gave what was asked for (a product, a document): its words are then no
// wall. Without it only the unmistakable words of a wall count.
using GaveWhatWasAsked = std::function<bool(const PageReply&)>;

PageReply FetchPage(RunContext& context, const HttpRequest& request, unsigned textFlags,
                    const GaveWhatWasAsked& gave = {});

// The page at `address` read in the logged-in browser (context.browserPages), as a page read of
// the run like any other: the text is the browser's document (analysis/browser_document.h) and
// its final address the one the browser landed on. Not read without a browser.
PageReply ReadBrowserPage(RunContext& context, const std::u16string& address, const GaveWhatWasAsked& gave = {});

}  // namespace velkado

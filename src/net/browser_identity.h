#pragma once
// The one browser the program shows itself as, to the shop's pages, its picture servers and the
// login browser alike: JD ties a login and its walls to the browser that passed them, and turns
// away browsers it takes for old or for programs.
namespace velkado {

// A current desktop Chrome on Linux, in the reduced form Chrome itself sends.
inline constexpr char kBrowserUserAgent[] =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/144.0.0.0 Safari/537.36";

// Sent with every request: the pages are read in Chinese.
inline constexpr char kBrowserAcceptLanguage[] = "zh-CN,zh;q=0.9";

}  // namespace velkado

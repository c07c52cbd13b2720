#pragma once
// "velkado --read-page ADDRESS": reads one page in the login browser's profile without a window
// and prints what the page gave, one JSON document, on standard output. velkado-cli, which has no
// browser of its own, reads pages through it.
#include <string>

namespace velkado::ui {

// Run with the application object made (on the off-screen platform). `cookieFile` and
// `browserFolder` are the window program's own. Returns the exit status: 0 with the document
// printed, 1 with why on standard error.
int RunReadPage(const std::string& address, const std::string& cookieFile, const std::string& browserFolder);

}  // namespace velkado::ui

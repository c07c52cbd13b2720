#pragma once
// What the sanitizers are told of Chromium inside Qt WebEngine, in this test program and in the
// programs of ours it runs as children.
#include <filesystem>
#include <string>
#include <vector>

namespace velkado::test {

// The environment entries ("NAME=value") a sanitizer build of a program of ours that runs WebEngine
// gets as this test's child: the test's own ASan, UBSan and TSan options, and this program's exceptions
// for Chromium, its leak suppressions in a file written into `folder`.
std::vector<std::string> WebEngineSanitizerEnvironment(const std::filesystem::path& folder);

}  // namespace velkado::test

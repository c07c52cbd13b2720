// Chromium inside Qt WebEngine is built without the sanitizers; its own allocations are not
// ours to check. Flags given in ASAN_OPTIONS / LSAN_OPTIONS / TSAN_OPTIONS still come on top of
// these.
#include "ui/webengine_sanitizer_options.h"

#include <cstdlib>
#include <fstream>

namespace {

// Chromium deletes some objects through a base of another size (its own allocator allows it).
constexpr char kAsanOptions[] = "new_delete_type_mismatch=0";
// What Chromium's process-wide singletons (and the fonts it loads) keep until the process ends.
constexpr char kLeakSuppressions[] = "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
// Chromium hands its memory from thread to thread by atomics the sanitizer cannot see: what the C
// library's calls read and write for a library built without it (Chromium, and the libevent,
// fontconfig and glib it works through) is left unchecked. Their locks still count, and every
// access our own code makes is checked as before.
constexpr char kTsanOptions[] = "ignore_noninstrumented_modules=1";

}  // namespace

extern "C" {

__attribute__((used)) const char* __asan_default_options() { return kAsanOptions; }

__attribute__((used)) const char* __lsan_default_suppressions() { return kLeakSuppressions; }

__attribute__((used)) const char* __tsan_default_options() { return kTsanOptions; }

}  // extern "C"

namespace velkado::test {

std::vector<std::string> WebEngineSanitizerEnvironment(const std::filesystem::path& folder) {
  const std::filesystem::path suppressions = folder / "lsan.supp";
  std::ofstream(suppressions) << kLeakSuppressions;
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::vector<std::string> env = {std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + kAsanOptions,
                                  "LSAN_OPTIONS=suppressions=" + suppressions.string()};
  const char* tsan = std::getenv("TSAN_OPTIONS");
  env.push_back(std::string("TSAN_OPTIONS=") + (tsan ? std::string(tsan) + ":" : "") + kTsanOptions);
  if (const char* ubsan = std::getenv("UBSAN_OPTIONS")) env.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
  return env;
}

}  // namespace velkado::test

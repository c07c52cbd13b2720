// Chromium inside Qt WebEngine is built without the sanitizers; its own allocations are not
// ours to check. Flags given in ASAN_OPTIONS / LSAN_OPTIONS / TSAN_OPTIONS still come on top of
// these.
extern "C" {

__attribute__((used)) const char* __asan_default_options() {
  // Chromium deletes some objects through a base of another size (its own allocator allows it).
  return "new_delete_type_mismatch=0";
}

__attribute__((used)) const char* __lsan_default_suppressions() {
  // What Chromium's process-wide singletons (and the fonts it loads) keep until the process ends.
  return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}

__attribute__((used)) const char* __tsan_default_options() {
  // Chromium hands its memory from thread to thread by atomics the sanitizer cannot see: what the
  // C library's calls read and write for a library built without it (Chromium, and the libevent,
  // fontconfig and glib it works through) is left unchecked. Their locks still count, and every
  // access our own code makes is checked as before.
  return "ignore_noninstrumented_modules=1";
}

}  // extern "C"

// Chromium inside Qt WebEngine is built without the sanitizers; its own allocations are not
// ours to check. Flags given in ASAN_OPTIONS / LSAN_OPTIONS still come on top of these.
extern "C" {

__attribute__((used)) const char* __asan_default_options() {
  // Chromium deletes some objects through a base of another size (its own allocator allows it).
  return "new_delete_type_mismatch=0";
}

__attribute__((used)) const char* __lsan_default_suppressions() {
  // What Chromium's process-wide singletons (and the fonts it loads) keep until the process ends.
  return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}

}  // extern "C"

// soft.dat as anything may have left it: loading repairs it, and what is saved then loads and
// saves again to the same 19808 bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/settings_file.h"
#include "core/settings_store.h"
#include "fuzz_fields.h"

using namespace velkado;

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("velkado_fuzz_settings_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "soft.dat";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  const std::u16string programFolder = FromUtf8(folder.string() + "/");

  SettingsStore first;
  first.LoadSettings(programFolder);
  first.SaveSettings();
  const std::string saved = ReadAll(file);
  if (saved.size() != kSettingsFileBytes) fuzz::Fail("saved settings are not 19808 bytes");

  SettingsStore second;
  second.LoadSettings(programFolder);
  second.SaveSettings();
  if (ReadAll(file) != saved) fuzz::Fail("load, save, load, save changed the file");
  return 0;
}

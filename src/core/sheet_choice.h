#pragma once
// Whether a download job ends with a product workbook, and under which name.
#include <cstdint>
#include <string>

namespace velkado {

struct SheetChoice {
  enum class Mode : std::uint8_t {
    Settings,  // as "下载后生成商品表" says (the window)
    Always,
    Never,
  };
  Mode mode = Mode::Settings;
  // The workbook's full path, in place of "商品表-<date>-<time>.xlsx" in the save folder; empty for that.
  std::u16string file;
};

// Whether a job with the naming rules' `saveFlags` writes a workbook.
bool SheetWanted(const SheetChoice& choice, std::uint16_t saveFlags);

}  // namespace velkado

#include "core/sheet_choice.h"

#include "core/settings.h"

namespace velkado {

bool SheetWanted(const SheetChoice& choice, std::uint16_t saveFlags) {
  switch (choice.mode) {
    case SheetChoice::Mode::Always:
      return true;
    case SheetChoice::Mode::Never:
      return false;
    case SheetChoice::Mode::Settings:
      break;
  }
  return (saveFlags & FLAG_NO_PRODUCT_SHEET) == 0;
}

}  // namespace velkado

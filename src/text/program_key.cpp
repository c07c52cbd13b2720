/*
 * Hands the program's key to the general codecs; both directions copy their views into the strings
 * those take.
 */
#include "text/program_key.h"

#include "text/protected_text.h"

namespace velkado {

std::u16string RevealProgramText(std::u16string_view protectedText) {
  return RevealText(std::u16string(protectedText), std::u16string(PROGRAM_KEY));
}

std::u16string ProtectProgramText(std::u16string_view text) {
  return ProtectText(std::u16string(text), std::u16string(PROGRAM_KEY));
}

}  // namespace velkado

#pragma once
// Codecs of the protected texts: messages, addresses and markers stored as hex digits and
// revealed at run time with one key text. All work on the GBK bytes of their input.
#include <string>

namespace velkado {

// Encode: each byte b -> two upper-case hex digits of 255 - b. Decode: the reverse.
std::string HexComplement(const std::string& bytes, bool encode);

std::u16string ProtectText(const std::u16string& text, const std::u16string& key);
std::u16string RevealText(const std::u16string& protectedText, const std::u16string& key);

// Encode: "%02X" of byte XOR key byte. Decode: hex pairs XOR key bytes; empty for an odd length.
std::u16string XorHex(const std::u16string& text, const std::u16string& key, bool encode);

// Each GBK byte at position i becomes (byte + a + i*b) mod 256.
std::u16string ShiftBytes(const std::u16string& text, int a, int b);

}  // namespace velkado

#pragma once
#include <string>

namespace velkado {

struct ST_PICTURELIST;

// The Thunder list of the picture list: GBK, one line per address, CR LF after each. False when
// the file cannot be created.
bool WriteThunderList(const ST_PICTURELIST& pictures, const std::u16string& path);

}  // namespace velkado

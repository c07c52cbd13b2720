#pragma once
// What the file-name rules make of a sample product's picture, shown while the rules are edited.
#include <string>

#include "core/settings.h"

namespace velkado {

// The picture's path under the save folder, "京东/<album folder>/<file name>", as a download with
// `rules` would save the third picture of the third of twelve chosen albums (twenty in the list).
std::u16string NamingPreview(const NamingRules& rules);

}  // namespace velkado

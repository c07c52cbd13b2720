#pragma once
// The desktop page's `var pageConfig = { product: { ... } }`: a script object literal (unquoted
// keys, single-quoted strings, functions), read field by field without being run. Its `imageList`
// is the gallery as `jfs/...` paths, on every desktop page from 2015 on.
#include <string>
#include <string_view>
#include <vector>

namespace velkado {

// The text of the value of `key` in pageConfig's `product` object, as it stands in the script
// (an array, a quoted string, a number ...); empty when the page has no such field.
std::u16string_view PageConfigProductField(std::u16string_view page, std::u16string_view key);

// The paths of pageConfig.product.imageList, in gallery order; empty when there are none.
std::vector<std::u16string> PageConfigImageList(std::u16string_view page);

}  // namespace velkado

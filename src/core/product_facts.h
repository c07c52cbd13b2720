#pragma once
// What the product's page already says of it, for the workbook's row: read from the page the
// download lists its gallery from, never from a request of its own.
#include <string>
#include <vector>

namespace velkado {

struct ProductFacts {
  std::u16string title;
  std::u16string shop;
  std::u16string brand;
  std::u16string price;  // as the page shows it; JD's desktop pages mostly fill it in later, by script
  // The variants' sale values, each kind of them once, in the page's order: "黑色、白色；39、40".
  std::u16string variants;
  std::vector<std::u16string> attributes;  // the page's "名称：值" lines
};

}  // namespace velkado

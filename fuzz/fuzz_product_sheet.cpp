// What the product workbook reads from outside: a saved file's header and pixels (any bytes a
// server sent as a picture), and the product page's shop, brand, price and attribute lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/page_facts.h"
#include "fuzz_fields.h"
#include "sheet/picture_header.h"
#include "sheet/picture_measure.h"
#include "text/code_page.h"

using namespace velkado;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      const PictureSize header = PictureHeaderSize(input);
      if (header.width < 0 || header.height < 0 || (header.width == 0) != (header.height == 0)) fuzz::Fail("a half-known size");
      break;
    }
    case 1: {
      const MeasuredPicture measured = MeasurePictureBytes(input);
      if (measured.bytes != input.size()) fuzz::Fail("the size is not the file's");
      if (!measured.thumbnail.empty() && !measured.thumbnail.starts_with("\xFF\xD8\xFF")) fuzz::Fail("a small picture that is no JPEG");
      if (!measured.thumbnail.empty() && (measured.width <= 0 || measured.height <= 0)) fuzz::Fail("a small picture of no size");
      break;
    }
    default: {
      const KeptPage page{FromUtf8(input), u"", (data[0] / 3) % 2 ? GallerySource::PhonePage : GallerySource::DesktopStrip};
      const ProductFacts facts = ReadProductFacts(page);
      for (const std::u16string& line : facts.attributes) {
        if (line.empty()) fuzz::Fail("an empty attribute line");
      }
      break;
    }
  }
  return 0;
}

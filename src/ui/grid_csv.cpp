#include "ui/grid_csv.h"

#include "platform/atomic_file.h"
#include "text/code_page.h"

namespace velkado {
namespace {

bool StartsLikeFormula(const std::u16string& text) {
  if (text.empty()) return false;
  const char16_t first = text[0];
  return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
}

}  // namespace

std::u16string CsvField(const std::u16string& text) {
  const bool formula = StartsLikeFormula(text);
  if (!formula && text.find_first_of(u",\"\r\n") == std::u16string::npos) return text;
  std::u16string field = u"\"";
  if (formula) field += u'\'';
  for (char16_t unit : text) {
    if (unit == u'"') field += u'"';
    field += unit;
  }
  field += u'"';
  return field;
}

std::string GridCsvBytes(const GridTexts& rows) {
  std::string bytes;
  for (const std::vector<std::u16string>& row : rows) {
    std::u16string line;
    for (const std::u16string& text : row) line += CsvField(text) + u",";
    bytes += ToCodePage(line, CP_GBK) + "\r\n";
  }
  return bytes;
}

bool WriteGridCsv(const std::string& utf8Path, const GridTexts& rows) {
  return WriteFileAtomically(utf8Path, GridCsvBytes(rows));
}

}  // namespace velkado

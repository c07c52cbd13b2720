#include "support/workbook_reader.h"

#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <regex>

namespace velkado::test {
namespace {

std::string Unescape(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#10;", "\n"}, {"&#xA;", "\n"}, {"&amp;", "&"}};
  for (const auto& [from, to] : kEntities) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + std::string(to).size())) {
      text.replace(at, std::string(from).size(), to);
    }
  }
  return text;
}

std::string Attribute(const std::string& tag, const std::string& name) {
  const std::regex pattern("\\b" + name + "=\"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(tag, match, pattern) ? Unescape(match[1].str()) : std::string();
}

// A link's target as a spreadsheet program follows it: Excel's form has Windows separators and
// percent escapes.
std::string LinkPath(std::string target) {
  std::replace(target.begin(), target.end(), '\\', '/');
  std::string path;
  for (std::size_t i = 0; i < target.size(); ++i) {
    if (target[i] == '%' && i + 2 < target.size() && std::isxdigit(static_cast<unsigned char>(target[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(target[i + 2]))) {
      path += static_cast<char>(std::stoi(target.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += target[i];
    }
  }
  return path;
}

std::size_t RowOf(const std::string& ref) {
  const std::size_t digits = ref.find_first_of("0123456789");
  return digits == std::string::npos ? 0 : std::stoul(ref.substr(digits));
}

std::string Folder(const std::string& part) { return part.substr(0, part.rfind('/') + 1); }

// "../drawings/drawing1.xml" against "xl/worksheets/" gives "xl/drawings/drawing1.xml".
std::string Resolve(const std::string& base, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::string folder = base, rest = target;
  while (rest.starts_with("../")) {
    folder = Folder(folder.substr(0, folder.size() - 1));
    rest = rest.substr(3);
  }
  return folder + rest;
}

// Relationship id → target, of the part `part`.
std::map<std::string, std::string> Relations(const std::map<std::string, std::string>& zip, const std::string& part) {
  std::map<std::string, std::string> relations;
  const std::string rels = Folder(part) + "_rels/" + part.substr(part.rfind('/') + 1) + ".rels";
  const auto found = zip.find(rels);
  if (found == zip.end()) return relations;
  const std::regex relation("<Relationship [^>]*>");
  for (auto it = std::sregex_iterator(found->second.begin(), found->second.end(), relation); it != std::sregex_iterator(); ++it) {
    relations[Attribute(it->str(), "Id")] = Attribute(it->str(), "Target");
  }
  return relations;
}

SheetContent ReadSheet(const std::map<std::string, std::string>& zip, const std::string& part) {
  SheetContent sheet;
  const std::string& xml = zip.at(part);
  const std::regex cell("<c ([^>]*?)(/>|>([\\s\\S]*?)</c>)");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cell); it != std::sregex_iterator(); ++it) {
    const std::string attributes = (*it)[1].str(), body = (*it)[3].str();
    std::smatch value;
    std::string text;
    if (std::regex_search(body, value, std::regex("<t[^>]*>([\\s\\S]*?)</t>")) ||
        std::regex_search(body, value, std::regex("<v>([\\s\\S]*?)</v>"))) {
      text = Unescape(value[1].str());
    }
    const std::string ref = Attribute("<c " + attributes, "r");
    if (!body.empty()) sheet.cells[ref] = text;
    // A link to a file made with a formula, as spreadsheet programs follow it.
    const std::string formula = Unescape(body);
    if (std::regex_search(formula, value, std::regex("<f>HYPERLINK\\(\"([^\"]*)\""))) sheet.links[ref] = LinkPath(value[1].str());
  }
  std::smatch match;
  if (std::regex_search(xml, match, std::regex("<pane [^>]*state=\"frozen\"[^>]*/>"))) {
    sheet.frozenTopLeft = Attribute(match.str(), "topLeftCell");
  }
  if (std::regex_search(xml, match, std::regex("<autoFilter [^>]*>"))) sheet.filter = Attribute(match.str(), "ref");
  const std::regex column("<col [^>]*>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), column); it != std::sregex_iterator(); ++it) {
    const std::string width = Attribute(it->str(), "width");
    if (width.empty()) continue;
    for (std::size_t c = std::stoul(Attribute(it->str(), "min")); c <= std::stoul(Attribute(it->str(), "max")); ++c) {
      sheet.columnWidths[ColumnName(c - 1)] = std::stod(width);
    }
  }
  const std::map<std::string, std::string> relations = Relations(zip, part);
  const std::regex link("<hyperlink [^>]*>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), link); it != std::sregex_iterator(); ++it) {
    const std::string id = Attribute(it->str(), "r:id");
    const auto target = relations.find(id);
    sheet.links[Attribute(it->str(), "ref")] = target == relations.end() ? Attribute(it->str(), "location") : LinkPath(target->second);
  }
  if (std::regex_search(xml, match, std::regex("<drawing r:id=\"([^\"]*)\""))) {
    const std::string drawing = Resolve(Folder(part), relations.at(match[1].str()));
    const std::string& anchors = zip.at(drawing);
    const std::regex anchor("<xdr:from><xdr:col>(\\d+)</xdr:col>.*?<xdr:row>(\\d+)</xdr:row>[\\s\\S]*?</xdr:(two|one)CellAnchor>");
    for (auto it = std::sregex_iterator(anchors.begin(), anchors.end(), anchor); it != std::sregex_iterator(); ++it) {
      if (it->str().find("<xdr:pic>") == std::string::npos) continue;
      sheet.pictureCells.push_back(ColumnName(std::stoul((*it)[1].str())) + std::to_string(std::stoul((*it)[2].str()) + 1));
    }
  }
  return sheet;
}

}  // namespace

std::string ColumnName(std::size_t column) {
  std::string name;
  for (++column; column > 0; column = (column - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
  return name;
}

std::size_t SheetContent::RowCount() const {
  std::size_t rows = 0;
  for (const auto& [ref, text] : cells) rows = std::max(rows, RowOf(ref));
  return rows;
}

std::string SheetContent::At(const std::string& ref) const {
  const auto found = cells.find(ref);
  return found == cells.end() ? std::string() : found->second;
}

const SheetContent* Workbook::Sheet(const std::string& name) const {
  for (const SheetContent& sheet : sheets) {
    if (sheet.name == name) return &sheet;
  }
  return nullptr;
}

std::optional<std::map<std::string, std::string>> ReadZip(const std::string& path) {
  unzFile zip = unzOpen64(path.c_str());
  if (zip == nullptr) return std::nullopt;
  std::map<std::string, std::string> parts;
  bool ok = true;
  for (int at = unzGoToFirstFile(zip); ok && at == UNZ_OK; at = unzGoToNextFile(zip)) {
    char name[1024];
    unz_file_info64 info{};
    ok = unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
         unzOpenCurrentFile(zip) == UNZ_OK;
    if (!ok) break;
    std::string bytes(info.uncompressed_size, '\0');
    const int read = bytes.empty() ? 0 : unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    ok = read == static_cast<int>(bytes.size()) && unzCloseCurrentFile(zip) == UNZ_OK;
    parts[name] = std::move(bytes);
  }
  unzClose(zip);
  if (!ok) return std::nullopt;
  return parts;
}

std::optional<Workbook> ReadWorkbook(const std::string& path) {
  const std::optional<std::map<std::string, std::string>> zip = ReadZip(path);
  if (!zip || !zip->contains("xl/workbook.xml")) return std::nullopt;
  Workbook book;
  const std::map<std::string, std::string> relations = Relations(*zip, "xl/workbook.xml");
  const std::string& xml = zip->at("xl/workbook.xml");
  const std::regex sheet("<sheet [^>]*>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), sheet); it != std::sregex_iterator(); ++it) {
    const std::string part = Resolve("xl/", relations.at(Attribute(it->str(), "r:id")));
    SheetContent content = ReadSheet(*zip, part);
    content.name = Attribute(it->str(), "name");
    book.sheets.push_back(std::move(content));
  }
  for (const auto& [name, bytes] : *zip) book.mediaFiles += name.starts_with("xl/media/") ? 1 : 0;
  return book;
}

}  // namespace velkado::test

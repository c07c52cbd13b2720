#include "support/workbook_reader.h"

#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

#include <pugixml.hpp>

namespace velkado::test {
namespace {

// A link's target as a spreadsheet program follows it: Excel's form has Windows separators and
// percent escapes.
std::string LinkPath(std::string target) {
  // Separators are changed before the escapes are decoded, so a backslash written as %5C stays a
  // backslash. For example, "pics\a%20b.jpg" becomes "pics/a b.jpg".
  std::replace(target.begin(), target.end(), '\\', '/');
  std::string path;
  for (std::size_t i = 0; i < target.size(); ++i) {
    // A percent sign without two hex digits after it is kept as it is, so "100%" passes unchanged.
    // Decoded characters are not scanned again: "%2541" gives "%41".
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

// The row number of a cell reference, 12 for "AB12"; 0 when it has no digits.
std::size_t RowOf(const std::string& ref) {
  const std::size_t digits = ref.find_first_of("0123456789");
  return digits == std::string::npos ? 0 : std::stoul(ref.substr(digits));
}

// Keeps the trailing slash, which Resolve relies on; a name without a slash gives an empty folder.
std::string Folder(const std::string& part) { return part.substr(0, part.rfind('/') + 1); }

// "../drawings/drawing1.xml" against "xl/worksheets/" gives "xl/drawings/drawing1.xml".
std::string Resolve(const std::string& base, const std::string& target) {
  // A leading slash means the root of the package, and zip part names are stored without it.
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::string folder = base, rest = target;
  while (rest.starts_with("../")) {
    // The trailing slash is dropped first, since Folder would otherwise return the same folder:
    // "xl/worksheets/" becomes "xl/worksheets", then "xl/".
    folder = Folder(folder.substr(0, folder.size() - 1));
    rest = rest.substr(3);
  }
  return folder + rest;
}

// A part parsed; a part that is no XML fails the test that reads it.
pugi::xml_document Parse(const std::string& xml) {
  pugi::xml_document document;
  if (!document.load_buffer(xml.data(), xml.size())) throw std::runtime_error("a workbook part is no XML");
  return document;
}

// The first descendant element named `name`, namespace prefix ignored ("xdr:pic" matches "pic").
pugi::xml_node Find(const pugi::xml_node& under, const char* name) {
  return under.find_node([name](const pugi::xml_node& node) {
    const std::string_view full = node.name();
    const std::size_t colon = full.find(':');
    return node.type() == pugi::node_element && (colon == std::string_view::npos ? full : full.substr(colon + 1)) == name;
  });
}

// A path starting with "//" searches from the document's root, so pass a document here and use
// Find to search below one element. The name is pasted between single quotes and must contain
// none.
std::vector<pugi::xml_node> FindAll(const pugi::xml_node& under, const char* name) {
  std::vector<pugi::xml_node> found;
  for (const pugi::xpath_node& node : under.select_nodes((std::string("//*[local-name()='") + name + "']").c_str())) {
    found.push_back(node.node());
  }
  return found;
}

// Relationship id → target, of the part `part`.
std::map<std::string, std::string> Relations(const std::map<std::string, std::string>& zip, const std::string& part) {
  std::map<std::string, std::string> relations;
  // For "xl/worksheets/sheet1.xml" this is "xl/worksheets/_rels/sheet1.xml.rels". A part without
  // such a file simply has no relationships.
  const std::string rels = Folder(part) + "_rels/" + part.substr(part.rfind('/') + 1) + ".rels";
  const auto found = zip.find(rels);
  if (found == zip.end()) return relations;
  const pugi::xml_document document = Parse(found->second);
  for (const pugi::xml_node& relation : FindAll(document, "Relationship")) {
    relations[relation.attribute("Id").value()] = relation.attribute("Target").value();
  }
  return relations;
}

SheetContent ReadSheet(const std::map<std::string, std::string>& zip, const std::string& part) {
  SheetContent sheet;
  const pugi::xml_document document = Parse(zip.at(part));
  for (const pugi::xml_node& cell : FindAll(document, "c")) {
    const std::string ref = cell.attribute("r").value();
    if (!cell.first_child()) continue;
    // A shared or inline string's text, or the cell's value (a number, or a formula's result).
    const pugi::xml_node text = Find(cell, "t");
    sheet.cells[ref] = text ? text.text().get() : Find(cell, "v").text().get();
    // A link to a file made with a formula, as spreadsheet programs follow it.
    const std::string formula = Find(cell, "f").text().get();
    const std::string_view head = "HYPERLINK(\"";
    if (formula.starts_with(head)) {
      sheet.links[ref] = LinkPath(formula.substr(head.size(), formula.find('"', head.size()) - head.size()));
    }
  }
  const pugi::xml_node pane = Find(document, "pane");
  if (pane && std::string_view(pane.attribute("state").value()) == "frozen") sheet.frozenTopLeft = pane.attribute("topLeftCell").value();
  if (const pugi::xml_node filter = Find(document, "autoFilter")) sheet.filter = filter.attribute("ref").value();
  for (const pugi::xml_node& row : FindAll(document, "row")) {
    if (row.attribute("ht")) sheet.rowHeights[row.attribute("r").as_uint()] = row.attribute("ht").as_double();
  }
  if (const pugi::xml_node format = Find(document, "sheetFormatPr")) {
    sheet.defaultRowHeight = format.attribute("defaultRowHeight").as_double(15);
  }
  for (const pugi::xml_node& column : FindAll(document, "col")) {
    if (!column.attribute("width")) continue;
    for (std::size_t c = column.attribute("min").as_uint(); c <= column.attribute("max").as_uint(); ++c) {
      sheet.columnWidths[ColumnName(c - 1)] = column.attribute("width").as_double();
    }
  }
  if (const pugi::xml_node setup = Find(document, "pageSetup")) {
    sheet.printOrientation = setup.attribute("orientation").value();
    const pugi::xml_node fit = Find(document, "pageSetUpPr");
    if (fit && fit.attribute("fitToPage").as_bool()) sheet.printPagesWide = setup.attribute("fitToWidth").as_int(1);
  }
  const std::map<std::string, std::string> relations = Relations(zip, part);
  for (const pugi::xml_node& link : FindAll(document, "hyperlink")) {
    const auto target = relations.find(link.attribute("r:id").value());
    sheet.links[link.attribute("ref").value()] =
        target == relations.end() ? std::string(link.attribute("location").value()) : LinkPath(target->second);
  }
  if (const pugi::xml_node drawing = Find(document, "drawing")) {
    const pugi::xml_document anchors = Parse(zip.at(Resolve(Folder(part), relations.at(drawing.attribute("r:id").value()))));
    // In the drawing's order; a picture is an anchor (of two cells or one) that holds a "pic".
    for (const pugi::xml_node& anchor : anchors.document_element().children()) {
      if (!std::string_view(anchor.name()).ends_with("CellAnchor") || !Find(anchor, "pic")) continue;
      const auto cell = [](const pugi::xml_node& corner) {
        return ColumnName(Find(corner, "col").text().as_uint()) + std::to_string(Find(corner, "row").text().as_uint() + 1);
      };
      const pugi::xml_node from = Find(anchor, "from");
      const pugi::xml_node to = Find(anchor, "to");
      sheet.pictureCells.push_back(cell(from));
      sheet.pictureEndCells.push_back(to ? cell(to) : cell(from));
    }
  }
  return sheet;
}

}  // namespace

std::string ColumnName(std::size_t column) {
  std::string name;
  // Letters run from 1 to 26 with no zero digit, hence the subtraction before each division: 25
  // gives "Z", and 26 becomes 27, then 1, giving "AA".
  for (++column; column > 0; column = (column - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
  return name;
}

std::size_t SheetContent::RowCount() const {
  std::size_t rows = 0;
  // The map is sorted as text, with "A10" before "A2", so the last key need not be in the highest
  // row.
  for (const auto& [ref, text] : cells) rows = std::max(rows, RowOf(ref));
  return rows;
}

// An absent cell and a cell with empty text both give an empty string.
std::string SheetContent::At(const std::string& ref) const {
  const auto found = cells.find(ref);
  return found == cells.end() ? std::string() : found->second;
}

// The pointer refers into `sheets`, so it holds only while the workbook lives and that vector is
// unchanged. Null when no sheet has the name.
const SheetContent* Workbook::Sheet(const std::string& name) const {
  for (const SheetContent& sheet : sheets) {
    if (sheet.name == name) return &sheet;
  }
  return nullptr;
}

// All or nothing: one entry that cannot be read discards the parts already collected.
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
    // Minizip reports a checksum mismatch when the entry is closed, so the result of closing
    // counts as well as the length read.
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
  const pugi::xml_document document = Parse(zip->at("xl/workbook.xml"));
  for (const pugi::xml_node& sheet : FindAll(document, "sheet")) {
    SheetContent content = ReadSheet(*zip, Resolve("xl/", relations.at(sheet.attribute("r:id").value())));
    // The name comes from the workbook part, as the sheet's own part does not hold it.
    content.name = sheet.attribute("name").value();
    // Print titles are a defined name of the workbook, local to their sheet.
    const std::string position = std::to_string(book.sheets.size());
    for (const pugi::xml_node& name : FindAll(document, "definedName")) {
      if (std::string_view(name.attribute("name").value()) == "_xlnm.Print_Titles" &&
          position == name.attribute("localSheetId").value()) {
        content.printTitles = name.text().get();
      }
    }
    book.sheets.push_back(std::move(content));
  }
  for (const auto& [name, bytes] : *zip) book.mediaFiles += name.starts_with("xl/media/") ? 1 : 0;
  return book;
}

}  // namespace velkado::test

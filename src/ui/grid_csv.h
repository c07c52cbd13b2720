#pragma once
// The grid export: the album grid's texts as a comma-separated file that a spreadsheet opens, in
// GBK as Chinese spreadsheets expect, one line per row, every field followed by ",", CR LF.
#include <string>
#include <vector>

namespace velkado {

using GridTexts = std::vector<std::vector<std::u16string>>;  // rows of cell texts

// One field as written: a text holding a comma, a double quote, CR or LF is put in double quotes
// with its double quotes doubled, so it stays one cell; a text that a spreadsheet would take for
// a formula (first character = + - @ TAB CR) gets an apostrophe in front and is quoted too.
std::u16string CsvField(const std::u16string& text);

// The file's bytes: each row's fields, each followed by ",", then CR LF. No rows, no bytes.
std::string GridCsvBytes(const GridTexts& rows);

// Writes the export, replacing the file; false when it cannot be written (the caller says nothing).
bool WriteGridCsv(const std::string& utf8Path, const GridTexts& rows);

}  // namespace velkado

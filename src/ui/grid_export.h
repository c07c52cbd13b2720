#pragma once
// "导出": the album grid's texts written to a CSV file the user picks.

namespace velkado::ui {

class AlbumTable;
class Desktop;

// Asks for a file with the save-file dialog (an existing one only after a Yes) and writes every
// cell's text there, row by row, the header left out; a file that cannot be written is skipped
// silently.
void ExportGridCsv(AlbumTable& grid, Desktop& desktop);

}  // namespace velkado::ui

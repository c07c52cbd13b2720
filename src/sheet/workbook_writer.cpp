#include "sheet/workbook_writer.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include <xlsxwriter.h>

#include "sheet/picture_measure.h"
#include "sheet/sheet_cells.h"
#include "sheet/thumbnail_spool.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr std::size_t kMaxCellText = 32767;  // characters a cell holds
constexpr std::size_t kMaxLinks = LXW_MAX_NUMBER_URLS;  // per sheet; later files are named, not linked
constexpr double kMaxColumnWidth = 60;
constexpr double kLinePoints = 15;           // a line of the default font
constexpr double kTallestRowPoints = 409;    // the most a row may be
constexpr double kPictureRowPoints = (kThumbnailHeight + 4) * 0.75;  // 96 dpi pixels to points
// A line's row on the sheet of pictures, whose rows are a picture high by default. Not 15 pt: the
// writer leaves a height of exactly its own default unwritten, and the row then takes the
// sheet's default.
constexpr double kTextRowPoints = 15.75;

// Text inside a formula's quotes: a quote is doubled.
std::string FormulaText(const std::u16string& text) {
  std::string utf8 = ToUtf8(text);
  for (std::size_t at = utf8.find('"'); at != std::string::npos; at = utf8.find('"', at + 2)) utf8.insert(at, 1, '"');
  return utf8;
}

std::string CellText(const std::u16string& text) {
  return ToUtf8(text.size() > kMaxCellText ? text.substr(0, kMaxCellText) : text);
}

// Fits each column to its widest cell, within bounds.
class ColumnWidths {
 public:
  explicit ColumnWidths(std::size_t columns) : widths_(columns, 4) {}
  void See(std::size_t column, const std::u16string& text) {
    widths_[column] = std::max(widths_[column], static_cast<double>(DisplayWidth(text)) + 2);
  }
  void Apply(lxw_worksheet* sheet, lxw_format* format) const {
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           std::min(widths_[c], kMaxColumnWidth), format);
    }
  }
  void Set(std::size_t column, double width) { widths_[column] = width; }

 private:
  std::vector<double> widths_;
};

struct Formats {
  lxw_format* header;
  lxw_format* text;
  lxw_format* wrapped;
  lxw_format* link;
  lxw_format* number;
  lxw_format* kilobytes;
};

// Writes a cell as text, or as a link when there is room for one.
class Cells {
 public:
  Cells(lxw_worksheet* sheet, const Formats& formats) : sheet_(sheet), formats_(formats) {}
  void Text(lxw_row_t row, lxw_col_t col, const std::u16string& text, lxw_format* format = nullptr) {
    if (!text.empty()) worksheet_write_string(sheet_, row, col, CellText(text).c_str(), format ? format : formats_.text);
  }
  void Number(lxw_row_t row, lxw_col_t col, double value, lxw_format* format = nullptr) {
    worksheet_write_number(sheet_, row, col, value, format ? format : formats_.number);
  }
  void Link(lxw_row_t row, lxw_col_t col, const std::string& target, const std::u16string& shown) {
    if (links_ < kMaxLinks && worksheet_write_url_opt(sheet_, row, col, target.c_str(), formats_.link,
                                                      CellText(shown).c_str(), nullptr) == LXW_NO_ERROR) {
      ++links_;
      return;
    }
    Text(row, col, shown);
  }
  // A link to a file relative to the workbook, as a HYPERLINK formula with the name as its value:
  // a sheet's true links cost the writer kilobytes each until it closes (40,000 pictures, 100 MB).
  void FileLink(lxw_row_t row, lxw_col_t col, const std::u16string& relative, const std::u16string& shown) {
    const std::string formula = "=HYPERLINK(\"" + FormulaText(relative) + "\",\"" + FormulaText(shown) + "\")";
    worksheet_write_formula_str(sheet_, row, col, formula.c_str(), formats_.link, CellText(shown).c_str());
  }

 private:
  lxw_worksheet* sheet_;
  const Formats& formats_;
  std::size_t links_ = 0;
};

void Headers(lxw_worksheet* sheet, const Formats& formats, const std::vector<std::u16string>& names, ColumnWidths& widths) {
  for (std::size_t c = 0; c < names.size(); ++c) {
    worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), ToUtf8(names[c]).c_str(), formats.header);
    widths.See(c, names[c]);
  }
  worksheet_freeze_panes(sheet, 1, 0);
  // Printed, every column on the page's width and the header on every page: sellers print these
  // lists to tick off what they relisted.
  worksheet_set_landscape(sheet);
  worksheet_set_paper(sheet, 9);  // A4
  worksheet_fit_to_pages(sheet, 1, 0);
  worksheet_repeat_rows(sheet, 0, 0);
}

bool IsWebAddress(const std::u16string& text) {
  return text.starts_with(u"http://") || text.starts_with(u"https://");
}

void ProductSheet(lxw_worksheet* sheet, const Formats& formats, const std::vector<SheetProduct>& products) {
  const std::vector<std::u16string> names = {u"序号", u"商品编号", u"标题", u"店铺", u"品牌", u"价格", u"颜色/规格",
                                             u"主图", u"SKU图", u"详情图", u"视频", u"规格参数", u"商品地址", u"状态"};
  ColumnWidths widths(names.size());
  Headers(sheet, formats, names, widths);
  Cells cells(sheet, formats);
  lxw_row_t row = 1;
  for (const SheetProduct& product : products) {
    const ProductFacts facts = product.facts.value_or(ProductFacts{});
    const ProductCounts counts = CountsOf(product);
    std::u16string attributes;
    for (const std::u16string& line : facts.attributes) attributes += (attributes.empty() ? u"" : u"\n") + line;
    // Tall enough for every attribute line: spreadsheet programs do not grow a row on opening.
    if (facts.attributes.size() > 1) {
      worksheet_set_row(sheet, row, std::min(kTallestRowPoints, kLinePoints * static_cast<double>(facts.attributes.size())), nullptr);
    }
    // A product not read has no title: its row name is made of its address, which the address cell shows.
    const std::u16string title = !facts.title.empty() ? facts.title : product.unread.empty() ? product.title : u"";
    const std::array<std::u16string, 14> texts = {
        NumberText(row), product.sku, title, facts.shop, facts.brand, facts.price, facts.variants, {}, {}, {},
        counts.video ? u"有" : u"无", attributes, product.address, ProductStatus(product)};
    cells.Number(row, 0, row);
    for (const std::size_t c : {1u, 2u, 3u, 4u, 5u, 6u, 10u}) cells.Text(row, static_cast<lxw_col_t>(c), texts[c]);
    cells.Number(row, 7, counts.main);
    cells.Number(row, 8, counts.colour);
    cells.Number(row, 9, counts.description);
    cells.Text(row, 11, attributes, formats.wrapped);
    if (IsWebAddress(product.address)) {
      cells.Link(row, 12, ToUtf8(product.address), product.address);
    } else {
      cells.Text(row, 12, product.address);
    }
    cells.Text(row, 13, texts[13]);
    for (std::size_t c = 0; c < texts.size(); ++c) widths.See(c, texts[c]);
    ++row;
  }
  widths.Apply(sheet, nullptr);
  worksheet_autofilter(sheet, 0, 0, row - 1, static_cast<lxw_col_t>(names.size() - 1));
}

void PictureSheet(lxw_worksheet* sheet, const Formats& formats, const std::vector<SheetProduct>& products,
                  ThumbnailSpool& thumbnails, const std::u16string& folder) {
  const std::vector<std::u16string> names = {u"商品编号", u"相册", u"序号", u"缩略图", u"文件",
                                             u"宽", u"高", u"大小(KB)", u"来源地址", u"状态"};
  // The writer places a picture by the heights of the rows it covers when it packs the workbook,
  // by which time the rows written have left its memory: it counts them at the default height. A
  // row of a small picture's height as the default keeps each picture within its row.
  worksheet_set_default_row(sheet, kPictureRowPoints, LXW_FALSE);
  worksheet_set_row(sheet, 0, kTextRowPoints, nullptr);
  ColumnWidths widths(names.size());
  Headers(sheet, formats, names, widths);
  Cells cells(sheet, formats);
  std::int32_t widestThumbnail = 0;
  lxw_row_t row = 1;
  for (const SheetProduct& product : products) {
    for (const SheetAlbum& album : product.albums) {
      for (std::size_t i = 0; i < album.pictures.size(); ++i) {
        const SheetPicture& picture = album.pictures[i];
        const std::string thumbnail = thumbnails.PathOf(picture.thumbnail);
        // Rows are written in order (constant memory): the height goes first.
        if (thumbnail.empty()) worksheet_set_row(sheet, row, kTextRowPoints, nullptr);
        const std::u16string word = AlbumWord(album, picture);
        const std::size_t slash = picture.file.rfind(u'/');
        const std::u16string fileName = slash == std::u16string::npos ? picture.file : picture.file.substr(slash + 1);
        const std::u16string relative = RelativeTo(folder, picture.file);
        const std::u16string status = PictureStatus(picture);
        cells.Text(row, 0, product.sku);
        cells.Text(row, 1, word);
        cells.Number(row, 2, static_cast<double>(i + 1));
        if (!thumbnail.empty()) {
          lxw_image_options options{};
          options.x_offset = 2;
          options.y_offset = 2;
          options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
          // By its file: the writer reads it when it packs the workbook and keeps no copy meanwhile.
          worksheet_insert_image_opt(sheet, row, 3, thumbnail.c_str(), &options);
          int w = 0;
          // The JPEG's width is in its frame header; the picture's aspect gives it too.
          if (picture.height > 0) w = static_cast<int>(static_cast<double>(picture.width) * kThumbnailHeight / picture.height);
          widestThumbnail = std::max(widestThumbnail, std::min(w, 4 * kThumbnailHeight));
        }
        const bool whole = picture.state == PictureState::Saved || picture.state == PictureState::Kept;
        if (whole) {
          cells.FileLink(row, 4, relative, fileName);
        } else {
          cells.Text(row, 4, fileName);
        }
        if (picture.width > 0) cells.Number(row, 5, picture.width);
        if (picture.height > 0) cells.Number(row, 6, picture.height);
        if (whole) cells.Number(row, 7, static_cast<double>(picture.bytes) / 1024.0, formats.kilobytes);
        cells.Text(row, 8, picture.address);
        cells.Text(row, 9, status);
        widths.See(0, product.sku);
        widths.See(1, word);
        widths.See(4, fileName);
        widths.See(8, picture.address);
        widths.See(9, status);
        ++row;
      }
    }
  }
  widths.See(2, u"0000");
  widths.See(7, u"0000000.0");
  // Pixels to character widths, as spreadsheets count them for the default font.
  widths.Set(3, std::max(8.0, (widestThumbnail + 8) / 7.0));
  widths.Apply(sheet, nullptr);
  worksheet_autofilter(sheet, 0, 0, row - 1, static_cast<lxw_col_t>(names.size() - 1));
}

// The packer opens a deflate stream for every part of the zip (40,000 small pictures in a large
// job); each takes a few hundred kilobytes of heap and gives them back, and the C library returns
// them to the system at once only to take them again for the next part, a page fault per page.
// While a workbook is written, freed heap stays with the process; afterwards it goes back.
class FreedHeapKept {
 public:
  FreedHeapKept() { mallopt(M_TRIM_THRESHOLD, 64 << 20); }
  ~FreedHeapKept() {
    mallopt(M_TRIM_THRESHOLD, 128 << 10);  // the library's own default
    malloc_trim(0);
  }
  FreedHeapKept(const FreedHeapKept&) = delete;
  FreedHeapKept& operator=(const FreedHeapKept&) = delete;
};

// The file's bytes on disk before it takes its name, so that a crash leaves a whole workbook or none.
bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

bool Exists(const std::u16string& path) {
  struct stat info {};
  return ::stat(ToUtf8(path).c_str(), &info) == 0;
}

}  // namespace

std::u16string WorkbookPathIn(const std::u16string& folder, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::u16string base = folder + u"商品表-" + FromUtf8(stamp);
  std::u16string path = base + u".xlsx";
  for (int n = 2; Exists(path) && n < 1000; ++n) path = base + u"-" + NumberText(n) + u".xlsx";
  return path;
}

bool WriteProductWorkbook(const std::vector<SheetProduct>& products, ThumbnailSpool& thumbnails,
                          const std::u16string& path) {
  const std::size_t slash = path.rfind(u'/');
  const std::u16string folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
  const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  // A dot-name ending in ".part", as every file the program writes before it is whole.
  const std::string temp = ToUtf8(folder + u"." + name + u".part");
  const std::string final = ToUtf8(path);

  const FreedHeapKept heapKept;
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;  // rows go to a temporary file as they are written
  options.use_zip64 = LXW_TRUE;        // a job of many pictures may pass a plain zip's 65,535 entries
  lxw_workbook* workbook = workbook_new_opt(temp.c_str(), &options);
  if (workbook == nullptr) return false;
  Formats formats{};
  formats.header = workbook_add_format(workbook);
  format_set_bold(formats.header);
  format_set_bg_color(formats.header, 0xDDEBF7);
  format_set_border(formats.header, LXW_BORDER_THIN);
  formats.text = workbook_add_format(workbook);
  format_set_align(formats.text, LXW_ALIGN_VERTICAL_CENTER);
  formats.wrapped = workbook_add_format(workbook);
  format_set_text_wrap(formats.wrapped);
  format_set_align(formats.wrapped, LXW_ALIGN_VERTICAL_TOP);
  formats.link = workbook_add_format(workbook);
  format_set_font_color(formats.link, LXW_COLOR_BLUE);
  format_set_underline(formats.link, LXW_UNDERLINE_SINGLE);
  formats.number = workbook_add_format(workbook);
  formats.kilobytes = workbook_add_format(workbook);
  format_set_num_format(formats.kilobytes, "0.0");
  // A row as high as its small picture or its attribute lines reads across: every cell centred.
  for (lxw_format* format : {formats.text, formats.link, formats.number, formats.kilobytes}) {
    format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
  }

  lxw_worksheet* productSheet = workbook_add_worksheet(workbook, "商品");
  lxw_worksheet* pictureSheet = workbook_add_worksheet(workbook, "图片");
  if (productSheet == nullptr || pictureSheet == nullptr) {
    workbook_close(workbook);
    ::unlink(temp.c_str());
    return false;
  }
  ProductSheet(productSheet, formats, products);
  PictureSheet(pictureSheet, formats, products, thumbnails, folder);
  // When any row's height differs from 15 pt (the picture rows' default does), the writer works
  // out each picture's absolute offset by walking every row above it: quadratic, most of the
  // writing for 40,000 pictures. The cells a picture is anchored to are worked out from its own
  // row either way; only that offset, which spreadsheet programs take from the anchor cells
  // anyway, is then counted at the default height.
  pictureSheet->row_size_changed = LXW_FALSE;
  const bool ok = workbook_close(workbook) == LXW_NO_ERROR && SyncFile(temp) && ::rename(temp.c_str(), final.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace velkado

#include "cli/cli_options.h"

#include "analysis/typed_address.h"
#include "core/settings.h"
#include "text/code_page.h"

namespace velkado {
namespace {

// Converts the argument from UTF-8 and asks the address analysis whether it finds at least one
// product. The parser uses the answer twice: to tell a save folder from an address, and to refuse
// an argument without a product among several.
bool NamesProducts(const std::string& arg) { return ProductsNamedIn(FromUtf8(arg)) > 0; }

// Seconds as given ("2", "0.5"), in milliseconds; -1 when it is no such number or lies outside
// `low` to `high` seconds.
int SecondsValue(const std::string& text, int low, int high) {
  // The digits on both sides of the point are gathered as integers, without floating point: "2.5"
  // gives whole 2, fraction 5 and scale 10, hence 2 * 1000 + 5 * 1000 / 10 = 2500.
  long long whole = 0, fraction = 0, scale = 1;
  bool point = false, digits = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (!point) {
        whole = whole * 10 + (c - '0');
        // Testing after each digit keeps the number from overflowing however long the text is,
        // since whole never grows past ten times the limit plus nine.
        if (whole > high) return -1;
      } else if (scale < 1000) {
        // Three decimals are kept, as a millisecond is the unit returned; later digits must still
        // be digits but are dropped, so "1.2345" gives 1234.
        fraction = fraction * 10 + (c - '0');
        scale *= 10;
      }
    } else {
      return -1;
    }
  }
  if (!digits) return -1;
  const long long ms = whole * 1000 + fraction * 1000 / scale;
  return ms < low * 1000LL || ms > high * 1000LL ? -1 : static_cast<int>(ms);
}

// A whole number of pages, 1 to kMostMaxPages; -1 for anything else.
int PagesValue(const std::string& text) {
  // At most three characters keep the sum below 1000, so it cannot overflow; leading zeros pass,
  // and "007" is 7.
  if (text.empty() || text.size() > 3) return -1;
  int pages = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    pages = pages * 10 + (c - '0');
  }
  return pages >= 1 && pages <= kMostMaxPages ? pages : -1;
}

}  // namespace

CliOptions ParseCliOptions(const std::vector<std::string>& args) {
  CliOptions options;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  bool folderNamed = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      options.action = CliOptions::Action::Help;
      return options;
    }
    if (arg == "--version" || arg == "-V") {
      options.action = CliOptions::Action::Version;
      return options;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // An option with a value: "-i FILE", "--input-file FILE" or "--input-file=FILE".
    std::string name = arg, value;
    bool hasValue = false;
    if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    if (arg == "--only-main") {
      options.onlyMain = true;
      continue;
    }
    if (arg == "--again") {
      options.again = true;
      continue;
    }
    if (arg == "--no-sheet") {
      options.noSheet = true;
      continue;
    }
    if (arg == "--reviews") {
      options.reviews = true;
      continue;
    }
    if (arg == "--product-folders") {
      options.productFolders = true;
      continue;
    }
    const bool input = name == "-i" || name == "--input-file";
    const bool folder = name == "-o" || name == "--save-folder";
    const bool gap = name == "--page-gap";
    const bool wait = name == "--wall-wait";
    const bool sheet = name == "--sheet";
    const bool pages = name == "--pages";
    const bool browser = name == "--browser";
    if (!input && !folder && !gap && !wait && !sheet && !pages && !browser) {
      options.error = "unknown option: " + arg;
      return options;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        options.error = "option " + name + " needs a value";
        return options;
      }
      value = args[++i];
    }
    if (value.empty()) {
      options.error = "option " + name + " needs a value";
      return options;
    }
    if (gap || wait) {
      const int ms = gap ? SecondsValue(value, 0, 60) : SecondsValue(value, 0, 3600);
      if (ms < 0) {
        options.error = "option " + name + " needs seconds (" + (gap ? "0 to 60" : "0 to 3600") + "): " + value;
        return options;
      }
      (gap ? options.pageGapMs : options.wallWaitMs) = ms;
    } else if (pages) {
      options.maxPages = PagesValue(value);
      if (options.maxPages < 0) {
        options.error = "option --pages needs a number of pages (1 to " + std::to_string(kMostMaxPages) + "): " + value;
        return options;
      }
    } else if (browser) {
      if (value == "auto") {
        options.browser = CliOptions::Browser::Auto;
      } else if (value == "always") {
        options.browser = CliOptions::Browser::Always;
      } else if (value == "never") {
        options.browser = CliOptions::Browser::Never;
      } else {
        options.error = "option --browser needs auto, always or never: " + value;
        return options;
      }
    } else if (input) {
      options.inputFiles.push_back(value);
    } else if (sheet) {
      options.sheetFile = value;
    } else {
      if (folderNamed) {
        options.error = "the save folder is named twice";
        return options;
      }
      options.saveFolder = value;
      folderNamed = true;
    }
  }
  // Without -o the last argument names the save folder unless it names a product, when the
  // products come from elsewhere too (other arguments, input files).
  const bool otherSources = positional.size() >= 2 || (!positional.empty() && !options.inputFiles.empty());
  if (!folderNamed && otherSources && !NamesProducts(positional.back())) {
    options.saveFolder = positional.back();
    positional.pop_back();
  }
  if (options.onlyMain && options.reviews) {
    options.error = "--only-main and --reviews exclude each other";
    return options;
  }
  if (options.noSheet && !options.sheetFile.empty()) {
    options.error = "--no-sheet and --sheet exclude each other";
    return options;
  }
  if (positional.empty() && options.inputFiles.empty()) {
    options.error = "missing ADDRESS";
    return options;
  }
  // One address is read as given, to be judged by the retrieval; among several, one that names no
  // product is a mistake.
  if (positional.size() + options.inputFiles.size() > 1) {
    for (const std::string& arg : positional) {
      if (!NamesProducts(arg)) {
        options.error = positional.size() > 1 && !folderNamed ? "too many arguments" : "no product address in: " + arg;
        return options;
      }
    }
  }
  options.action = CliOptions::Action::Run;
  options.addresses = std::move(positional);
  return options;
}

std::string CliUsage() {
  return "Usage: velkado-cli [OPTIONS] ADDRESS... [SAVE_FOLDER]\n"
         "用法: velkado-cli [选项] 商品地址... [保存路径]\n"
         "\n"
         "Downloads the pictures of JD products into SAVE_FOLDER/京东/<album>/, as the window does\n"
         "after \"获取相册\". Each ADDRESS may be a product address or any text that holds one or\n"
         "several (a share text, a phone-site, JD International or 3.cn short link, skuId=...):\n"
         "every product of every argument and input file is read, in order, each once. The last\n"
         "argument is the SAVE_FOLDER when it holds no product address. A product gives its own\n"
         "gallery and, with the options on, the gallery of each other colour (【<colour>】<title>/),\n"
         "the description pictures (【详情】<title>/详情图_N.jpg), the main video (主图视频.mp4) and,\n"
         "with 下载买家晒图 or --reviews, the buyers' pictures (【晒图】<title>/晒图_N.jpg).\n"
         "The albums listed are printed, one line each, and all of them are downloaded.\n"
         "An ADDRESS may also be a shop's product list (//<shop>.jd.com/view_search-....html,\n"
         "//mall.jd.com/view_search-....html), a shop's home (//mall.jd.com/index-<id>.html,\n"
         "//<shop>.jd.com/) or a search (//search.jd.com/Search?keyword=...), given alone: it is read\n"
         "in the browser (see --browser) page by page, following its next-page link, up to --pages\n"
         "pages, and its products are read as a list (\"从店铺读取到N个商品\", \"从搜索读取到N个商品\").\n"
         "SAVE_FOLDER defaults to the newest saved folder of soft.dat, else the working folder; a\n"
         "SAVE_FOLDER given is saved there as the newest, as the window saves a folder chosen.\n"
         "Settings (threads, time-out, size limits, names, options such as 下载无水印原图) come\n"
         "from soft.dat in the program folder, shared with the window: $VELKADO_HOME, else\n"
         "$XDG_CONFIG_HOME/velkado,\n"
         "else ~/.config/velkado. It is made with the defaults on the first run.\n"
         "\n"
         "With several products a line is printed per product as it is read (\"[3/30] title … 6张\"),\n"
         "and at the end a summary: products read and failed (each failed one with its address and\n"
         "why), pictures new, already there (skipped by the download history) and failed. Run again\n"
         "on the same list and save folder with 不下载以前下载过的图片 set, nothing is downloaded\n"
         "twice: only the pages are read again.\n"
         "\n"
         "JD walls a program that reads its pages fast. After the first 6 page reads, one page read\n"
         "starts per gap (页面间隔, 2 s ± 50%); picture files are not paced. When JD answers \"too\n"
         "frequent\", the run waits (被限制后等待, 300 s), doubles the gap and reads the page again (3\n"
         "times at most). A product whose albums all completed is recorded in\n"
         "SAVE_FOLDER/京东/商品记录.tsv, and a later list into that folder skips it without reading\n"
         "its pages (a single address is always read). When JD asks for a login or a verification,\n"
         "no further page is read: what was listed is downloaded, and the products not read are\n"
         "written to SAVE_FOLDER/京东/未完成商品-<date-time>.txt; log in (or pass the check) in\n"
         "the window's login browser, then run velkado-cli -i <that file> SAVE_FOLDER.\n"
         "\n"
         "After the download a product workbook is written, whatever soft.dat says of 下载后生成商品表:\n"
         "sheet 商品 has a row per product (number, title, shop, brand, variants, picture counts,\n"
         "attributes, address, status), sheet 图片 a row per picture with a small picture of it, a\n"
         "link to the file, its width, height and size. Its name is printed at the end. A run that\n"
         "is stopped still writes the workbook of what it did.\n"
         "\n"
         "  -i, --input-file FILE   read product addresses from FILE (UTF-8 or GBK, any separators;\n"
         "                          - for standard input); may be given more than once\n"
         "  -o, --save-folder DIR   save into DIR (every argument is then an address)\n"
         "      --only-main         each product's own gallery only, for this run: as if\n"
         "                          获取颜色款式相册, 获取商品详情图 and 下载主图视频 were off\n"
         "                          (soft.dat is not changed)\n"
         "      --page-gap SECONDS  the gap between page reads for this run (0 to 60, decimals\n"
         "                          allowed; 0 paces nothing); default 页面间隔 of soft.dat (2)\n"
         "      --wall-wait SECONDS how long to wait when JD says \"访问过于频繁\" (0 to 3600);\n"
         "                          default 被限制后等待 of soft.dat (300)\n"
         "      --reviews           also download each product's buyers' pictures (买家晒图) into\n"
         "                          【晒图】<title>/, for this run, whatever 下载买家晒图 says;\n"
         "                          JD's list of them is read page by page (10 comments a page)\n"
         "      --product-folders   one folder per product for this run, whatever 按商品分文件夹\n"
         "                          says: SAVE_FOLDER/京东/<title>/ holds the gallery, and the\n"
         "                          colour, description and buyers' albums in subfolders\n"
         "                          (<title>/<colour>/, <title>/详情/, <title>/晒图/)\n"
         "      --pages N           read at most N pages of a paged list (the buyers' pictures, a\n"
         "                          shop list, a search; 1 to 50) for this run; default 最多页数\n"
         "                          of soft.dat (5)\n"
         "      --browser auto|always|never\n"
         "                          read pages in the window program's browser (velkado\n"
         "                          --read-page, the login of the window): auto (the default, when\n"
         "                          velkado is installed beside velkado-cli) when the desktop and\n"
         "                          phone pages give no gallery, and for shop lists and searches;\n"
         "                          always for every product; never not at all\n"
         "      --again             read again the products that SAVE_FOLDER/京东/商品记录.tsv\n"
         "                          has as done (a list skips them otherwise)\n"
         "      --sheet FILE        write the product workbook to FILE (an .xlsx) instead of\n"
         "                          SAVE_FOLDER/京东/商品表-<YYYYMMDD-HHMMSS>.xlsx\n"
         "      --no-sheet          write no product workbook after the download\n"
         "  -h, --help              show this help and exit\n"
         "  -V, --version           show the version and the start-up service in use, and exit\n"
         "\n"
         "Exit status: 0 when every product was read and every album downloaded to its end;\n"
         "3 when some products or pictures failed and others succeeded; 1 when none succeeded\n"
         "(no album was listed, every picture failed, or the download could not start); 2 for a\n"
         "wrong command line; 4 when JD asked for a login or a verification and products were left\n"
         "unread (see above);\n"
         "130/143 when stopped by SIGINT/SIGTERM (the pictures saved so far stay, each one whole;\n"
         "the next run on the same list finishes what is missing).\n";
}

// The text opens with a newline because it is appended to CliUsage, which ends its own last line;
// this leaves an empty line between them. With an empty manualFile only the man page is named.
std::string CliSeeAlso(const std::string& manualFile) {
  std::string text = "\nSee also: man velkado-cli\n";
  if (!manualFile.empty()) text += "User manual / 使用说明: " + manualFile + "\n";
  return text;
}

}  // namespace velkado

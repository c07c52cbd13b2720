#include "cli/cli_options.h"

namespace velkado {

CliOptions ParseCliOptions(const std::vector<std::string>& args) {
  CliOptions options;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      options.action = CliOptions::Action::Help;
      return options;
    }
    if (!optionsEnded && (arg == "--version" || arg == "-V")) {
      options.action = CliOptions::Action::Version;
      return options;
    }
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--only-main") {
      options.onlyMain = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      options.error = "unknown option: " + arg;
      return options;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty() || positional.size() > 2) {
    options.error = positional.empty() ? "missing ADDRESS" : "too many arguments";
    return options;
  }
  options.action = CliOptions::Action::Run;
  options.address = positional[0];
  if (positional.size() == 2) options.saveFolder = positional[1];
  return options;
}

std::string CliUsage() {
  return "Usage: velkado-cli [--only-main] ADDRESS [SAVE_FOLDER]\n"
         "用法: velkado-cli [--only-main] 商品地址 [保存路径]\n"
         "\n"
         "Downloads every gallery picture of a JD product page (its address, or any text that\n"
         "holds one: a share text, a phone-site, JD International or 3.cn short link, skuId=...)\n"
         "into SAVE_FOLDER/京东/<product title>/, as the window does after \"获取相册\"; with\n"
         "the options on, also the gallery of each other colour (【<colour>】<title>/), the\n"
         "description pictures (【详情】<title>/详情图_N.jpg) and the main video (主图视频.mp4).\n"
         "The albums listed are printed, one line each, and all of them are downloaded.\n"
         "SAVE_FOLDER defaults to the newest saved folder of soft.dat, else the working folder; a\n"
         "SAVE_FOLDER given is saved there as the newest, as the window saves a folder chosen.\n"
         "Settings (threads, time-out, size limits, names, options such as 下载无水印原图) come\n"
         "from soft.dat in the program folder, shared with the window: $VELKADO_HOME, else\n"
         "$XDG_CONFIG_HOME/velkado,\n"
         "else ~/.config/velkado. It is made with the defaults on the first run.\n"
         "\n"
         "      --only-main  the product's own gallery only, for this run: as if 获取颜色款式相册,\n"
         "                   获取商品详情图 and 下载主图视频 were off (soft.dat is not changed)\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and the start-up service in use, and exit\n"
         "\n"
         "Exit status: 0 when a download ran to its end, 1 when no album was listed or the\n"
         "download could not start, 2 for a wrong command line, 130/143 when stopped by\n"
         "SIGINT/SIGTERM (the pictures saved so far stay, each one whole).\n";
}

std::string CliSeeAlso(const std::string& manualFile) {
  std::string text = "\nSee also: man velkado-cli\n";
  if (!manualFile.empty()) text += "User manual / 使用说明: " + manualFile + "\n";
  return text;
}

}  // namespace velkado

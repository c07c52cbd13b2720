// The command line of velkado-cli: which arguments are addresses, which is the save folder.
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkado {
namespace {

TEST(CliOptions, AddressesInputFilesAndTheSaveFolder) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> addresses, inputFiles;
    // Empty when the command line names no folder; the parser then leaves the choice of a default
    // to its caller.
    std::string saveFolder;
  };
  const std::string a = "https://item.jd.com/1.html", b = "https://item.jd.com/2.html";
  // Share text with an address inside it. The rows expect it back whole in `addresses`, so parsing
  // recognises the product but does not cut the address out.
  const std::string share = "【京东】好物 https://item.jd.com/3.html 复制打开";
  // A last plain argument that names no product is the folder, unless `-o` already named one or it
  // stands alone without input files. So `{a, share, b, "/tmp/pics"}` gives three addresses and a
  // folder, `{a, b}` gives no folder, and "pics" after two input files is the folder, not an
  // address.
  const std::vector<Case> cases = {
      {"one address", {a}, {a}, {}, ""},
      {"one address and a folder", {a, "pics"}, {a}, {}, "pics"},
      // A lone argument is the address whatever it holds: the retrieval says what is wrong with it.
      {"a lone text without a product", {"pics"}, {"pics"}, {}, ""},
      {"several addresses and a folder", {a, share, b, "/tmp/pics"}, {a, share, b}, {}, "/tmp/pics"},
      {"the last one names a product", {a, b}, {a, b}, {}, ""},
      {"-o names the folder", {"-o", "pics", a, b}, {a, b}, {}, "pics"},
      {"--save-folder after the addresses", {a, b, "--save-folder", "pics"}, {a, b}, {}, "pics"},
      {"--save-folder=", {a, "--save-folder=pics"}, {a}, {}, "pics"},
      {"input files and standard input", {"-i", "list.txt", "--input-file", "-", "pics"}, {}, {"list.txt", "-"}, "pics"},
      {"an input file and addresses", {a, "--input-file=l.txt", b}, {a, b}, {"l.txt"}, ""},
      {"an address after --", {"--", "-o"}, {"-o"}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliOptions options = ParseCliOptions(c.args);
    // A refused row ends the whole test here, with the parser's message shown, since the lists
    // below mean little without a successful parse.
    ASSERT_EQ(options.action, CliOptions::Action::Run) << options.error;
    EXPECT_EQ(options.addresses, c.addresses);
    EXPECT_EQ(options.inputFiles, c.inputFiles);
    EXPECT_EQ(options.saveFolder, c.saveFolder);
  }
}

TEST(CliOptions, WrongCommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::string a = "https://item.jd.com/1.html";
  const std::vector<Case> cases = {
      {{}, "missing ADDRESS"},
      {{"pics"}, ""},  // not wrong: see above
      {{"-o", "pics"}, "missing ADDRESS"},
      {{"-i"}, "option -i needs a value"},
      {{a, "--save-folder"}, "option --save-folder needs a value"},
      {{"-o", "x", "-o", "y", a}, "the save folder is named twice"},
      {{"x", "y", "z"}, "too many arguments"},
      {{a, "words", "pics"}, "too many arguments"},
      {{"-o", "pics", a, "words"}, "no product address in: words"},
      {{"--bogus", a}, "unknown option: --bogus"},
      {{"--pages", "0", a}, "option --pages needs a number of pages (1 to 50): 0"},
      {{"--pages=51", a}, "option --pages needs a number of pages (1 to 50): 51"},
      {{"--pages", "2.5", a}, "option --pages needs a number of pages (1 to 50): 2.5"},
      {{a, "--pages"}, "option --pages needs a value"},
      {{"--browser", "sometimes", a}, "option --browser needs auto, always or never: sometimes"},
      {{"--browser=Always", a}, "option --browser needs auto, always or never: Always"},
      {{a, "--browser"}, "option --browser needs a value"},
      {{"--reviews", "--only-main", a}, "--only-main and --reviews exclude each other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.back());
    const CliOptions options = ParseCliOptions(c.args);
    EXPECT_EQ(options.error, c.error);
    EXPECT_EQ(options.action == CliOptions::Action::UsageError, !c.error.empty());
  }
}

// The buyers' pictures for one run, and the most pages of their list.
TEST(CliOptions, ReviewsAndPages) {
  const std::string a = "https://item.jd.com/1.html";
  const CliOptions plain = ParseCliOptions({a});
  EXPECT_FALSE(plain.reviews);
  // -1 means that no page limit was given, which is distinct from the accepted range of 1 to 50.
  EXPECT_EQ(plain.maxPages, -1);
  // Options may stand between plain arguments: "50" is consumed as the value of `--pages`, so
  // "pics" is still the last plain argument and becomes the folder. 50 is also the upper limit, as
  // 51 is refused above.
  const CliOptions both = ParseCliOptions({"--reviews", a, "--pages", "50", "pics"});
  ASSERT_EQ(both.action, CliOptions::Action::Run) << both.error;
  EXPECT_TRUE(both.reviews);
  EXPECT_EQ(both.maxPages, 50);
  EXPECT_EQ(both.saveFolder, "pics");
  // The lower limit, in the `=` form.
  EXPECT_EQ(ParseCliOptions({"--pages=1", a}).maxPages, 1);
  EXPECT_FALSE(plain.productFolders);
  EXPECT_TRUE(ParseCliOptions({a, "--product-folders"}).productFolders);
}

// Whether pages are read in the window program's browser: unset leaves the settings' choice.
TEST(CliOptions, Browser) {
  const std::string shop = "https://mall.jd.com/view_search-77-0-5-1-24-1.html";
  EXPECT_EQ(ParseCliOptions({shop}).browser, CliOptions::Browser::Unset);
  EXPECT_EQ(ParseCliOptions({"--browser", "auto", shop}).browser, CliOptions::Browser::Auto);
  EXPECT_EQ(ParseCliOptions({"--browser=never", shop}).browser, CliOptions::Browser::Never);
  const CliOptions always = ParseCliOptions({"--browser", "always", "--pages", "2", shop, "pics"});
  ASSERT_EQ(always.action, CliOptions::Action::Run) << always.error;
  EXPECT_EQ(always.browser, CliOptions::Browser::Always);
  EXPECT_EQ(always.addresses, std::vector<std::string>{shop});
  EXPECT_EQ(always.saveFolder, "pics");
}

}  // namespace
}  // namespace velkado

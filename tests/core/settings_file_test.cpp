// "soft.dat": its layout on disk, what a load repairs and defaults, and saves from several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/settings_file.h"
#include "core/settings_store.h"
#include "temp_folder.h"

namespace velkado {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
namespace fs = std::filesystem;

constexpr std::size_t kFileSize = 19872;
// Where the fields added after the first 19808 bytes sit: a mark, then the page gap, the wall
// wait, the most pages of a list, the buyers' pictures and one folder per product; 6 to 9 are the
// main window's place.
constexpr std::size_t kAddedMarkAt = 19808, kPageGapAt = 19810, kWallWaitAt = 19812, kMaxPagesAt = 19814,
                      kBuyerPicturesAt = 19816, kProductFoldersAt = 19818;
constexpr std::size_t kWindowXAt = 19820, kWindowYAt = 19822, kWindowWidthAt = 19824, kWindowHeightAt = 19826;
constexpr std::size_t kBrowserReadingAt = 19828;
constexpr std::uint16_t kAddedMark = 10;

std::uint16_t U16At(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                    static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

void PutU16At(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes.at(at) = static_cast<char>(value & 0xFF);
  bytes.at(at + 1) = static_cast<char>(value >> 8);
}

std::string Utf16Le(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// Offsets written out by hand, not taken from the code under test.
std::size_t ThreadCountAt(int slot) { return static_cast<std::size_t>(slot) * 8 + 4; }
std::size_t TimeoutAt(int slot) { return static_cast<std::size_t>(slot) * 8 + 6; }
std::size_t SaveFlagsAt(int slot) { return 192 + static_cast<std::size_t>(slot) * 484 + 480; }

class SettingsFileTest : public ::testing::Test {
protected:
  fs::path File() const { return folder.Path() / "soft.dat"; }
  std::string Load() {
    store.LoadSettings(folder.Folder());
    return ReadBytes(File());
  }

  TempFolder folder;
  SettingsStore store;
};

TEST_F(SettingsFileTest, FirstRunWritesDefaults) {
  const std::string disk = Load();
  ASSERT_EQ(disk.size(), kFileSize);

  for (int slot = 0; slot < 24; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(U16At(disk, static_cast<std::size_t>(slot) * 8), 0);
    EXPECT_EQ(U16At(disk, static_cast<std::size_t>(slot) * 8 + 2), 0);
    EXPECT_EQ(U16At(disk, ThreadCountAt(slot)), 5);
    EXPECT_EQ(U16At(disk, TimeoutAt(slot)), 30);
  }
  const std::uint16_t expectedFlags[24] = {0, 0, 0, 0, 0, 0, 0, 0x0082, 0, 0, 0, 0x0002,
                                           0, 0, 0, 0, 0x0002, 0, 0, 0, 0, 0, 0, 0};
  for (int slot = 0; slot < 24; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(U16At(disk, SaveFlagsAt(slot)), expectedFlags[slot]);
    EXPECT_EQ(disk.at(SaveFlagsAt(slot) + 2), slot == 8 ? 1 : 0) << "nameBase";
    EXPECT_EQ(disk.at(SaveFlagsAt(slot) + 3), 0) << "folderMode";
  }
  // Everything but those fields is zero: texts and histories are empty.
  std::string rest = disk;
  for (int slot = 0; slot < 24; ++slot) {
    PutU16At(rest, ThreadCountAt(slot), 0);
    PutU16At(rest, TimeoutAt(slot), 0);
    PutU16At(rest, SaveFlagsAt(slot), 0);
    rest.at(SaveFlagsAt(slot) + 2) = 0;
  }
  EXPECT_EQ(U16At(disk, kAddedMarkAt), kAddedMark);
  EXPECT_EQ(U16At(disk, kPageGapAt), 2);
  EXPECT_EQ(U16At(disk, kWallWaitAt), 300);
  EXPECT_EQ(U16At(disk, kMaxPagesAt), 5);
  EXPECT_EQ(U16At(disk, kBuyerPicturesAt), 0);
  for (const std::size_t at : {kAddedMarkAt, kPageGapAt, kWallWaitAt, kMaxPagesAt}) PutU16At(rest, at, 0);
  EXPECT_EQ(rest, std::string(kFileSize, '\0'));

  const DownloadLimits jdDown = store.DownloadLimitsOf(16);
  const NamingRules jdSave = store.NamingRulesOf(16);
  EXPECT_EQ(jdDown.threadCount, 5);
  EXPECT_EQ(jdDown.timeoutSec, 30);
  EXPECT_EQ(jdSave.saveFlags, FLAG_FIX_ORDER);
  EXPECT_EQ(store.NamingRulesOf(7).saveFlags, FLAG_FIX_ORDER | FLAG_YUPOO_LARGE);
}

TEST_F(SettingsFileTest, LoadRepairsThreadsAndTimeoutsAndWritesThemBack) {
  struct Case {
    std::uint16_t threads, timeout, wantThreads, wantTimeout;
  };
  const Case cases[] = {{0, 9, 5, 30}, {16, 10, 5, 10}, {15, 0, 15, 30}, {1, 65535, 1, 65535}, {65535, 11, 5, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.threads << "/" << c.timeout);
    std::string image(kFileSize, '\0');
    for (int slot = 0; slot < 24; ++slot) {
      PutU16At(image, ThreadCountAt(slot), c.threads);
      PutU16At(image, TimeoutAt(slot), c.timeout);
    }
    WriteBytes(File(), image);

    const std::string disk = Load();
    ASSERT_EQ(disk.size(), kFileSize);
    for (int slot : {0, 16, 23}) {
      EXPECT_EQ(U16At(disk, ThreadCountAt(slot)), c.wantThreads);
      EXPECT_EQ(U16At(disk, TimeoutAt(slot)), c.wantTimeout);
    }
    EXPECT_EQ(store.DownloadLimitsOf(16).threadCount, c.wantThreads);
    EXPECT_EQ(store.DownloadLimitsOf(16).timeoutSec, c.wantTimeout);
    // A file was there, so no first-run defaults.
    EXPECT_EQ(store.NamingRulesOf(16).saveFlags, 0);
    EXPECT_EQ(store.NamingRulesOf(8).nameBase, 0);
  }
}

TEST_F(SettingsFileTest, ShortFileIsTakenAsFarAsItGoes) {
  std::string head(100, '\0');
  PutU16At(head, 0, 123);              // slot 0 minSizeKB
  PutU16At(head, ThreadCountAt(0), 7);
  PutU16At(head, TimeoutAt(0), 20);
  PutU16At(head, 96, 456);             // slot 12 minSizeKB; its thread count lies beyond the file
  WriteBytes(File(), head);

  const std::string disk = Load();
  ASSERT_EQ(disk.size(), kFileSize);
  EXPECT_EQ(U16At(disk, 0), 123);
  EXPECT_EQ(U16At(disk, ThreadCountAt(0)), 7);
  EXPECT_EQ(U16At(disk, TimeoutAt(0)), 20);
  EXPECT_EQ(U16At(disk, 96), 456);
  EXPECT_EQ(U16At(disk, ThreadCountAt(12)), 5);
  EXPECT_EQ(U16At(disk, TimeoutAt(12)), 30);
  EXPECT_EQ(U16At(disk, ThreadCountAt(16)), 5);
  EXPECT_EQ(U16At(disk, SaveFlagsAt(16)), 0) << "no first-run defaults for a short file";
  EXPECT_EQ(U16At(disk, SaveFlagsAt(7)), 0);
}

TEST_F(SettingsFileTest, LongFileIsCutAndEveryByteOfAValidImageSurvives) {
  // Random bytes everywhere, including unknown flag bits, odd nameBase values and code units after
  // the texts' terminators, with only the thread counts and time-outs made valid.
  std::mt19937 random(20140513);
  std::string image(20000, '\0');
  for (char& byte : image) byte = static_cast<char>(random() & 0xFF);
  for (int slot = 0; slot < 24; ++slot) {
    PutU16At(image, ThreadCountAt(slot), static_cast<std::uint16_t>(1 + slot % 15));
    PutU16At(image, TimeoutAt(slot), static_cast<std::uint16_t>(10 + slot * 1000));
  }
  PutU16At(image, SaveFlagsAt(16), 0xFE41);
  // The added room holds valid values of its fields, the held one zero, and nothing after them.
  std::fill(image.begin() + kAddedMarkAt, image.begin() + kFileSize, '\0');
  PutU16At(image, kAddedMarkAt, kAddedMark);
  PutU16At(image, kPageGapAt, 7);
  PutU16At(image, kWallWaitAt, 900);
  PutU16At(image, kMaxPagesAt, 12);
  PutU16At(image, kBuyerPicturesAt, 1);
  PutU16At(image, kWindowXAt, 0xFB00);  // -1280: a screen left of the first
  PutU16At(image, kWindowYAt, 20);
  PutU16At(image, kWindowWidthAt, 1200);
  PutU16At(image, kWindowHeightAt, 800);
  WriteBytes(File(), image);

  const std::string disk = Load();
  EXPECT_EQ(disk.size(), kFileSize);
  EXPECT_TRUE(disk == image.substr(0, kFileSize)) << "the saved image differs from the one read";
  EXPECT_EQ(store.NamingRulesOf(16).saveFlags, 0xFE41);
  const WindowPlace place = store.Copy().windowPlace;
  EXPECT_EQ(place.x, -1280);
  EXPECT_EQ(place.y, 20);
  EXPECT_EQ(place.width, 1200);
  EXPECT_EQ(place.height, 800);
}

// The window's place follows the other added fields: a file that holds fewer fields has none
// recorded. One folder per product, field 5, is on for any value but 0 and written back as 1; a
// file that does not hold it (an earlier build's) leaves it off.
TEST_F(SettingsFileTest, TheWindowsPlaceIsAddedAfterTheProductFoldersOption) {
  for (const std::uint16_t mark : {std::uint16_t{2}, std::uint16_t{8}, kAddedMark}) {
    SCOPED_TRACE(mark);
    std::string image(kFileSize, '\0');
    for (int slot = 0; slot < 24; ++slot) {
      PutU16At(image, ThreadCountAt(slot), 5);
      PutU16At(image, TimeoutAt(slot), 30);
    }
    PutU16At(image, kAddedMarkAt, mark);
    PutU16At(image, kProductFoldersAt, 0x7777);
    PutU16At(image, kWindowXAt, 40);
    PutU16At(image, kWindowYAt, 30);
    PutU16At(image, kWindowWidthAt, 900);
    PutU16At(image, kWindowHeightAt, 640);
    WriteBytes(File(), image);
    const std::string disk = Load();
    const WindowPlace place = store.Copy().windowPlace;
    const bool held = mark >= kAddedMark;
    EXPECT_EQ(place.width, held ? 900 : 0);
    EXPECT_EQ(place.height, held ? 640 : 0);
    EXPECT_EQ(place.x, held ? 40 : 0);
    EXPECT_EQ(store.Copy().productFolders, mark >= 5);
    EXPECT_EQ(U16At(disk, kProductFoldersAt), mark >= 5 ? 1 : 0);
    EXPECT_EQ(U16At(disk, kWindowWidthAt), held ? 900 : 0);
  }
}

// "读取方式" is the tenth added field: a file of a build before it reads auto, a value of no known
// kind reads auto, and what is chosen is written back there.
TEST_F(SettingsFileTest, TheBrowserReadingIsTheTenthAddedField) {
  struct Case {
    std::uint16_t mark, stored;
    BrowserReading want;
  };
  const Case cases[] = {{9, 1, BrowserReading::Auto},    {10, 0, BrowserReading::Auto}, {10, 1, BrowserReading::Always},
                        {10, 2, BrowserReading::Never}, {10, 3, BrowserReading::Auto}, {10, 0x0101, BrowserReading::Auto}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mark) + "/" + std::to_string(c.stored));
    std::string image(kFileSize, '\0');
    PutU16At(image, kAddedMarkAt, c.mark);
    PutU16At(image, kBrowserReadingAt, c.stored);
    WriteBytes(File(), image);
    const std::string disk = Load();
    EXPECT_EQ(store.Copy().browserReading, c.want);
    EXPECT_EQ(U16At(disk, kBrowserReadingAt), static_cast<std::uint16_t>(c.want));
  }
  store.Change([](Settings& s) { s.browserReading = BrowserReading::Never; });
  store.SaveSettings();
  const std::string disk = ReadBytes(File());
  ASSERT_EQ(disk.size(), kFileSize);
  EXPECT_EQ(U16At(disk, kAddedMarkAt), kAddedMark);
  EXPECT_EQ(U16At(disk, kBrowserReadingAt), 2);
  EXPECT_EQ(disk.substr(kBrowserReadingAt + 2), std::string(kFileSize - kBrowserReadingAt - 2, '\0'));
}

// The pace of page reads, the most pages of a list and the buyers' pictures live in the room after
// the old layout: fields a file does not hold by its mark (an earlier build's) get the defaults,
// values out of range are repaired, and what is set is written back under the mark of every field.
TEST_F(SettingsFileTest, TheAddedFieldsLiveBehindTheOldLayout) {
  struct Case {
    std::string name;
    std::size_t size;
    std::uint16_t mark, gap, wait, pages, buyers;
    std::uint16_t wantGap, wantWait, wantPages;
    bool wantBuyers;
  };
  const std::vector<Case> cases = {
      {"a file of an earlier build", 19808, 0, 0, 0, 0, 0, 2, 300, 5, false},
      {"a mark for the gap only", kFileSize, 1, 0, 77, 9, 1, 0, 300, 5, false},
      {"the pace only: pages and buyers' pictures are not read", kFileSize, 2, 9, 45, 20, 1, 9, 45, 5, false},
      {"every field", kFileSize, 4, 9, 45, 20, 1, 9, 45, 20, true},
      {"buyers' pictures off", kFileSize, 4, 9, 45, 1, 0, 9, 45, 1, false},
      {"out of range", kFileSize, 4, 61, 0, 0, 7, 60, 300, 5, true},
      {"too long a wait, too many pages", kFileSize, 4, 60, 4000, 51, 0, 60, 3600, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string image(c.size, '\0');
    for (int slot = 0; slot < 24; ++slot) {
      PutU16At(image, ThreadCountAt(slot), 5);
      PutU16At(image, TimeoutAt(slot), 30);
    }
    if (c.size == kFileSize) {
      PutU16At(image, kAddedMarkAt, c.mark);
      PutU16At(image, kPageGapAt, c.gap);
      PutU16At(image, kWallWaitAt, c.wait);
      PutU16At(image, kMaxPagesAt, c.pages);
      PutU16At(image, kBuyerPicturesAt, c.buyers);
    }
    WriteBytes(File(), image);
    const std::string disk = Load();
    ASSERT_EQ(disk.size(), kFileSize);
    const Settings read = store.Copy();
    EXPECT_EQ(read.pace.pageGapSec, c.wantGap);
    EXPECT_EQ(read.pace.wallWaitSec, c.wantWait);
    EXPECT_EQ(read.maxPages, c.wantPages);
    EXPECT_EQ(read.buyerPictures, c.wantBuyers);
    EXPECT_EQ(U16At(disk, kAddedMarkAt), kAddedMark);
    EXPECT_EQ(U16At(disk, kPageGapAt), c.wantGap);
    EXPECT_EQ(U16At(disk, kWallWaitAt), c.wantWait);
    EXPECT_EQ(U16At(disk, kMaxPagesAt), c.wantPages);
    EXPECT_EQ(U16At(disk, kBuyerPicturesAt), c.wantBuyers ? 1 : 0);
    // The old layout is untouched, and the room after the fields stays for later ones.
    EXPECT_TRUE(disk.substr(0, 19808) == image.substr(0, 19808));
    EXPECT_EQ(disk.substr(kBuyerPicturesAt + 2), std::string(kFileSize - kBuyerPicturesAt - 2, '\0'));
  }
}

TEST_F(SettingsFileTest, FieldsSitAtTheirOffsets) {
  Load();
  store.Change([](Settings& s) {
    s.downloadLimits[16] = {100, 2048, 12, 45};
    s.namingRules[16].saveFlags = FLAG_FIX_FORMAT | FLAG_OPEN_FOLDER | 0x8000;
    s.namingRules[16].nameBase = 2;
    s.namingRules[16].folderMode = 1;
    SetFixedText(s.namingRules[16].namePrefix, u"前?1");
    SetFixedText(s.namingRules[3].folderSuffix, u"_end");
  });
  ASSERT_TRUE(store.AddHistory(0, u"http://item.jd.com/100.html"));
  for (const char16_t* f : {u"/a/", u"/b/", u"/c/", u"/d/", u"/pics/京东/"}) ASSERT_TRUE(store.AddHistory(1, f));
  store.SaveSettings();

  const std::string disk = ReadBytes(File());
  ASSERT_EQ(disk.size(), kFileSize);
  EXPECT_EQ(U16At(disk, 16 * 8 + 0), 100);
  EXPECT_EQ(U16At(disk, 16 * 8 + 2), 2048);
  EXPECT_EQ(U16At(disk, 16 * 8 + 4), 12);
  EXPECT_EQ(U16At(disk, 16 * 8 + 6), 45);
  EXPECT_EQ(U16At(disk, 192 + 16 * 484 + 480), 0x8011);
  EXPECT_EQ(disk.at(192 + 16 * 484 + 482), 2);
  EXPECT_EQ(disk.at(192 + 16 * 484 + 483), 1);
  EXPECT_EQ(disk.substr(192 + 16 * 484, 8), Utf16Le(u"前?1") + std::string(2, '\0'));
  EXPECT_EQ(disk.substr(192 + 3 * 484 + 400, 10), Utf16Le(u"_end") + std::string(2, '\0'));
  const std::string url = Utf16Le(u"http://item.jd.com/100.html");
  EXPECT_EQ(disk.substr(11808, url.size() + 2), url + std::string(2, '\0'));
  EXPECT_EQ(disk.substr(11808 + 800, 800), std::string(800, '\0'));
  // Newest first: the first folder added is entry 4.
  EXPECT_EQ(disk.substr(15808 + 4 * 800, 8), Utf16Le(u"/a/") + std::string(2, '\0'));
  const std::string newest = Utf16Le(u"/pics/京东/");
  EXPECT_EQ(disk.substr(15808, newest.size()), newest);

  // And the way back: a fresh store reads the same values.
  SettingsStore again;
  again.LoadSettings(folder.Folder());
  const Settings read = again.Copy();
  EXPECT_EQ(read.downloadLimits[16].maxSizeKB, 2048);
  EXPECT_EQ(FixedText(read.namingRules[16].namePrefix), u"前?1");
  EXPECT_EQ(FixedText(read.namingRules[3].folderSuffix), u"_end");
  EXPECT_EQ(again.History(1)[0], u"/pics/京东/");
  EXPECT_EQ(again.History(1)[4], u"/a/");
  EXPECT_EQ(again.History(0)[0], u"http://item.jd.com/100.html");
  EXPECT_EQ(ReadBytes(File()), disk);
}

TEST_F(SettingsFileTest, SaveThatCannotBeWrittenIsSilent) {
  // "soft.dat" is a folder: nothing to read, and no file can replace it.
  fs::create_directory(File());
  store.LoadSettings(folder.Folder());
  EXPECT_EQ(store.DownloadLimitsOf(16).threadCount, 5);
  EXPECT_EQ(store.NamingRulesOf(16).saveFlags, FLAG_FIX_ORDER);

  store.Change([](Settings& s) { s.downloadLimits[16].threadCount = 9; });
  store.SaveSettings();
  EXPECT_EQ(store.DownloadLimitsOf(16).threadCount, 9) << "a failed save leaves the record alone";
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_TRUE(fs::is_empty(File()));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
      << "no temporary file is left behind";

  // A program folder that does not exist.
  SettingsStore elsewhere;
  elsewhere.LoadSettings(folder.Folder() + u"missing/");
  EXPECT_EQ(elsewhere.DownloadLimitsOf(16).timeoutSec, 30);
  elsewhere.SaveSettings();
  EXPECT_FALSE(fs::exists(folder.Path() / "missing"));
}

TEST_F(SettingsFileTest, SavesFromSeveralThreadsNeverTearTheFile) {
  Load();
  // Each writer stores one number in two far-apart fields; a torn or half-written file shows as a
  // short file or as two numbers that disagree.
  constexpr int kWriters = 4;
  constexpr int kSavesEach = 40;
  std::atomic<bool> writing{true};
  std::thread reader([&] {
    do {
      const std::string disk = ReadBytes(File());
      ASSERT_EQ(disk.size(), kFileSize);
      ASSERT_EQ(U16At(disk, 0), U16At(disk, 15808 + 4 * 800));
    } while (writing);
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < kSavesEach; ++i) {
        const auto value = static_cast<std::uint16_t>(1 + w * 1000 + i);
        store.Change([value](Settings& s) {
          s.downloadLimits[0].minSizeKB = value;
          s.folderHistory[4][0] = static_cast<char16_t>(value);
        });
        store.SaveSettings();
        // The download job's way of reading a slot while others write.
        const DownloadLimits slot = store.DownloadLimitsOf(0);
        EXPECT_NE(slot.minSizeKB, 0);
      }
    });
  }
  for (std::thread& t : writers) t.join();
  writing = false;
  reader.join();

  // The last save carries the last change.
  EXPECT_TRUE(ReadBytes(File()) == EncodeSettings(store.Copy()));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
}

}  // namespace
}  // namespace velkado

/*
 * Checks what CacheController removes and keeps in the persistent data folder, the download cache
 * and the preferences, and how it carries typed preferences through MixedValue holders. The tests
 * put real files and entries in place, call the controller, and then look at the disk, the
 * preferences and the console messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/boot_report/cache_controller.h"
#include "platform/assets/download_cache.h"
#include "platform/core/console.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "support/client_test.h"

namespace {

namespace fs = std::filesystem;
using HRX::CacheController;
using HRX::Act::MixedValue;

// Deletions are counted through the console: the subscription collects each message that starts
// with "delete fileName:". It captures the fixture, so TearDown ends it before anything else.
class CacheControllerTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    listener_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& e) {
      if (e.message.starts_with("delete fileName:")) deleted_.push_back(e.message);
    });
  }
  void TearDown() override {
    platform::Console::Unsubscribe(listener_);
    ClientTest::TearDown();
  }
  static fs::path Data() { return platform::Paths::PersistentData(); }
  // Also relies on WriteFileAtomic to create missing folders, since the tests name paths such as
  // sub and log without making them.
  static void Touch(const fs::path& path) { ASSERT_TRUE(platform::WriteFileAtomic(path, std::string_view("x"))); }

  std::vector<std::string> deleted_;
  std::uint64_t listener_ = 0;
};

// A file goes only if it lies at the top level, starts with "ResId_" and ends in ".txt"; each file
// that stays misses one of these. The log folder and the cached download go as well.
TEST_F(CacheControllerTest, ClearsResIdFilesAtTheTopLogsAndArchivesButKeepsPreferences) {
  Touch(Data() / "ResId_1.txt");
  Touch(Data() / "ResId_a.txt");
  Touch(Data() / "res.txt");
  Touch(Data() / "ResId_b.bytes");
  Touch(Data() / "sub" / "ResId_2.txt");
  Touch(Data() / "log" / "log_game.txt");
  const std::uint8_t bytes[] = {1, 2, 3};
  const platform::Hash128 hash = platform::Hash128::Of(bytes);
  ASSERT_TRUE(platform::DownloadCache::Store("ui.ab", hash, bytes));
  platform::Preferences::SetInt("GameQuality", 3);
  platform::Preferences::SetString("EntranceType", "2");
  ASSERT_TRUE(platform::Preferences::Save());

  CacheController::DoClearCache();

  EXPECT_FALSE(fs::exists(Data() / "ResId_1.txt"));
  EXPECT_FALSE(fs::exists(Data() / "ResId_a.txt"));
  EXPECT_TRUE(fs::exists(Data() / "res.txt"));
  EXPECT_TRUE(fs::exists(Data() / "ResId_b.bytes"));
  EXPECT_TRUE(fs::exists(Data() / "sub" / "ResId_2.txt"));
  EXPECT_FALSE(fs::exists(Data() / "log"));
  EXPECT_FALSE(platform::DownloadCache::IsCached("ui.ab", hash));
  ASSERT_EQ(deleted_.size(), 2u);
  // Directory listing has no fixed order, so the test checks the common prefix and not which file
  // came first.
  EXPECT_NE(deleted_[0].find("ResId_"), std::string::npos);
  EXPECT_EQ(platform::Preferences::GetInt("GameQuality"), 3);
  EXPECT_EQ(platform::Preferences::GetString("EntranceType"), "2");
}

TEST_F(CacheControllerTest, MissingLogFolderIsNoError) {
  EXPECT_NO_THROW(CacheController::ClearPersistentLog());
  EXPECT_NO_THROW(CacheController::DoClearCache());
}

// A plain file takes the place of the data folder, so walking it fails. DoClearCache turns that
// into one console error and does not let an exception out.
TEST_F(CacheControllerTest, AFolderThatCannotBeWalkedStopsTheClearingWithAnError) {
  const fs::path notAFolder = DataFolder() / "plain_file";
  ASSERT_TRUE(platform::WriteFileAtomic(notAFolder, std::string_view("x")));
  platform::Paths::SetPersistentData(notAFolder);
  std::vector<std::string> errors;
  const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) {
    if (e.type == platform::LogType::kError) errors.push_back(e.message);
  });
  EXPECT_NO_THROW(CacheController::DoClearCache());
  platform::Console::Unsubscribe(id);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("Clearing the cache stopped: ")) << errors[0];
}

// The holder remembers its type, and reading it as another gives that type's default, here an
// empty string from an int. An unsupported type name returns false and also empties the holder, so
// no value from the previous read is left.
TEST_F(CacheControllerTest, TypedPreferencesTravelThroughTheHolder) {
  platform::Preferences::SetString("name", "moor");
  platform::Preferences::SetInt("count", 7);
  platform::Preferences::SetFloat("ratio", 0.5f);
  MixedValue value;
  ASSERT_TRUE(CacheController::GetPreferences("name", "string", value));
  EXPECT_EQ(value.GetValue<std::string>(), "moor");
  ASSERT_TRUE(CacheController::GetPreferences("count", "int", value));
  EXPECT_EQ(value.GetValue<std::int32_t>(), 7);
  EXPECT_EQ(value.GetValue<std::string>(), "") << "the holder was emptied before the read";
  ASSERT_TRUE(CacheController::GetPreferences("ratio", "float", value));
  EXPECT_EQ(value.GetValue<float>(), 0.5f);
  EXPECT_FALSE(CacheController::GetPreferences("count", "bool", value));
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_FALSE(CacheController::GetPreferences("absent", "int", value));
}

// An entry is written according to its type name, not according to what the holder contains.
// "count" is named an int but holds a string, so 0 is stored; the fallback of -1 proves that the
// key exists. The "bool" entry is skipped.
TEST_F(CacheControllerTest, BackupIsWrittenBackAndSaved) {
  CacheController::PreferenceBackup backup;
  MixedValue name;
  name.SetValue(std::string("kept"));
  backup.Set("name", {"string", std::move(name)});
  MixedValue wrongType;
  wrongType.SetValue(std::string("not an int"));
  backup.Set("count", {"int", std::move(wrongType)});
  backup.Set("other", {"bool", MixedValue()});

  CacheController::SavePreferences(&backup);
  EXPECT_EQ(platform::Preferences::GetString("name"), "kept");
  EXPECT_EQ(platform::Preferences::GetInt("count", -1), 0) << "a holder of another type writes the default";
  EXPECT_FALSE(platform::Preferences::HasKey("other"));
  // Reading the file itself shows that the values were saved and not just set in memory.
  const auto text = platform::ReadFileText(platform::Preferences::File());
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("kept"), std::string::npos);
}

// SetInt alone changes only memory, so the missing file proves that a null backup returns without
// saving.
TEST_F(CacheControllerTest, NoBackupDoesNotSaveTheStore) {
  platform::Preferences::SetInt("unsaved", 1);
  CacheController::SavePreferences(nullptr);
  EXPECT_FALSE(fs::exists(platform::Preferences::File()));
}

// ClearPersistentData also removes subfolders, whereas DoClearCache leaves the one named sub
// alone.
TEST_F(CacheControllerTest, ClearingEverything) {
  Touch(Data() / "deep" / "file.txt");
  platform::Preferences::SetInt("a", 1);
  CacheController::ClearPreferences();
  EXPECT_FALSE(platform::Preferences::HasKey("a"));
  CacheController::ClearPersistentData();
  EXPECT_FALSE(fs::exists(Data() / "deep"));
}

}  // namespace

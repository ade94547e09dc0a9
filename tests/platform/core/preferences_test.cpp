// The key-value preference store: round trips across runs, the file as written by hand, damaged files and writes
// that fail half-way.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "support/client_test.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    file_ = DataFolder() / "prefs" / "store.json";
    Preferences::SetFile(file_);
    listener_ = Console::Subscribe([this](const ConsoleEntry& entry) {
      std::lock_guard lock(mutex_);
      if (entry.type == LogType::kError) errors_.push_back(entry.message);
    });
  }
  void TearDown() override {
    Console::Unsubscribe(listener_);
    ClientTest::TearDown();
  }

  // Ends this run of the client and starts the next one on the same file, as a restart of the app would.
  void Restart() {
    EndRun();
    Preferences::SetFile(file_);
  }
  // Makes every write of the store fail: its rename meets a folder in the file's place. The good file waits aside.
  void BlockWrites() {
    fs::rename(file_, Aside());
    fs::create_directories(file_ / "blocker");
  }
  void UnblockWrites() {
    fs::remove_all(file_);
    fs::rename(Aside(), file_);
  }
  fs::path Aside() const { return file_.string() + ".aside"; }
  void WriteRaw(const std::string& text) {
    fs::create_directories(file_.parent_path());
    ASSERT_TRUE(WriteFileAtomic(file_, text));
  }
  std::vector<std::string> Errors() {
    std::lock_guard lock(mutex_);
    return errors_;
  }

  fs::path file_;

 private:
  std::uint64_t listener_ = 0;
  std::mutex mutex_;
  std::vector<std::string> errors_;
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
  Preferences::SetInt("count", -42);
  Preferences::SetInt("max", std::numeric_limits<std::int32_t>::max());
  Preferences::SetFloat("volume", 0.1f);
  Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Preferences::SetFloat("far", -std::numeric_limits<float>::infinity());
  Preferences::SetString("name", "Zo\xC3\xAB");
  Preferences::SetString("raw", std::string("\xFF\x00\x01", 3));  // not UTF-8
  Preferences::SetString("gone", "x");
  Preferences::DeleteKey("gone");
  ASSERT_TRUE(Preferences::Save());
  Restart();

  EXPECT_EQ(Preferences::GetInt("count"), -42);
  EXPECT_EQ(Preferences::GetInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Preferences::GetFloat("volume"), 0.1f);
  EXPECT_TRUE(std::isnan(Preferences::GetFloat("nan")));
  EXPECT_EQ(Preferences::GetFloat("far"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(Preferences::GetString("name"), "Zo\xC3\xAB");
  EXPECT_EQ(Preferences::GetString("raw"), std::string("\xFF\x00\x01", 3));
  EXPECT_FALSE(Preferences::HasKey("gone"));
  // A key of another kind reads as the default.
  EXPECT_EQ(Preferences::GetInt("name", 9), 9);
  EXPECT_EQ(Preferences::GetString("count", "d"), "d");
  EXPECT_TRUE(Errors().empty());

  Preferences::DeleteAll();
  EXPECT_FALSE(Preferences::HasKey("count"));
}

TEST_F(PreferencesTest, ChangesAreWrittenAtTheEndOfTheFrame) {
  Preferences::SetInt("level", 3);
  EXPECT_FALSE(fs::exists(file_));
  StepFrame();
  ASSERT_TRUE(fs::exists(file_));
  const auto written = fs::last_write_time(file_);
  StepFrame();  // nothing changed: nothing written
  EXPECT_EQ(fs::last_write_time(file_), written);
  Restart();
  EXPECT_EQ(Preferences::GetInt("level"), 3);
}

TEST_F(PreferencesTest, ReadsTheFileAsWrittenByHand) {
  WriteRaw(R"({"version": 1, "entries": {
      "a": {"t": "i", "v": 5}, "b": {"t": "f", "v": 2.5}, "c": {"t": "s", "v": "text"},
      "d": {"t": "f", "v": "-Infinity"}, "e": {"t": "b", "v": "ff00"}, "f": {"t": "i", "v": -2147483648},
      "g": {"t": "b", "v": "C0Af"}}})");
  EXPECT_EQ(Preferences::GetInt("a"), 5);
  EXPECT_EQ(Preferences::GetFloat("b"), 2.5f);
  EXPECT_EQ(Preferences::GetString("c"), "text");
  EXPECT_EQ(Preferences::GetFloat("d"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(Preferences::GetString("e"), std::string("\xFF\x00", 2));
  EXPECT_EQ(Preferences::GetInt("f"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Preferences::GetString("g"), "\xC0\xAF");  // hexadecimal digits of either case
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PreferencesTest, ADamagedFileIsReportedOnceKeptAsBadAndReplaced) {
  const char* damaged[] = {
      "not json at all",
      "",
      "{}",
      "[1, 2]",
      R"({"version": 2, "entries": {}})",
      R"({"version": "1", "entries": {}})",
      R"({"version": 1, "entries": []})",
      R"({"version": 1, "entries": {"a": 5}})",
      R"({"version": 1, "entries": {"a": {"t": "i"}}})",
      R"({"version": 1, "entries": {"a": {"t": "q", "v": 1}}})",
      R"({"version": 1, "entries": {"a": {"t": "i", "v": 1e20}}})",
      R"({"version": 1, "entries": {"a": {"t": "i", "v": 2147483648}}})",
      R"({"version": 1, "entries": {"a": {"t": "i", "v": -2147483649}}})",
      R"({"version": 1, "entries": {"a": {"t": "f", "v": "lots"}}})",
      R"({"version": 1, "entries": {"a": {"t": "s", "v": 3}}})",
      R"({"version": 1, "entries": {"a": {"t": "b", "v": "abc"}}})",
      R"({"version": 1, "entries": {"ok": {"t": "i", "v": 1}, "a": {"t": "b", "v": "zz"}}})",
      "{\"version\": 1, \"entries\": {\"a\": {\"t\": \"s\", \"v\": \"\xFF\"}}}",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    Restart();
    fs::remove(file_.string() + ".bad");
    WriteRaw(text);
    const std::size_t before = Errors().size();
    EXPECT_FALSE(Preferences::HasKey("ok"));
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_EQ(Preferences::GetInt("a", -1), -1);
    EXPECT_EQ(Errors().size(), before + 1);
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_EQ(ReadFileText(file_.string() + ".bad"), text);
    // The empty store works and writes a sound file again.
    Preferences::SetInt("fresh", 1);
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetInt("fresh"), 1);
    EXPECT_EQ(Errors().size(), before + 1);
  }
}

TEST_F(PreferencesTest, AWriteThatFailsHalfWayNeverLosesTheOldFile) {
  Preferences::SetInt("kept", 1);
  ASSERT_TRUE(Preferences::Save());
  const auto good = ReadFileText(file_);

  // A crash in the middle of a write leaves only the side file behind.
  ASSERT_TRUE(WriteFileAtomic(file_.string() + ".tmp", "{\"version\": 1, \"entr"));
  Restart();
  EXPECT_EQ(Preferences::GetInt("kept"), 1);
  EXPECT_TRUE(Errors().empty());

  // A write that cannot finish (here the rename meets a folder in the file's place) reports failure and leaves no
  // side file; a later save makes it.
  fs::remove(file_.string() + ".tmp");
  BlockWrites();
  Preferences::SetInt("kept", 2);
  EXPECT_FALSE(Preferences::Save());
  StepFrame();
  UnblockWrites();
  EXPECT_EQ(ReadFileText(file_), good);
  for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
  StepFrame();
  Restart();
  EXPECT_EQ(Preferences::GetInt("kept"), 2);
}

TEST_F(PreferencesTest, AStoreThatCannotBeWrittenAtTheEndOfTheRunIsReported) {
  Preferences::SetInt("kept", 1);
  ASSERT_TRUE(Preferences::Save());
  BlockWrites();
  Preferences::SetInt("kept", 2);
  EndRun();
  UnblockWrites();
  Preferences::SetFile(file_);
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("was not written at the end of the run"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
  EXPECT_EQ(Preferences::GetInt("kept"), 1);

  // Nothing changed: nothing to write, nothing to report.
  Restart();
  EXPECT_EQ(Errors().size(), 1u);
}

}  // namespace
}  // namespace platform

/*
 * Checks the module list format and the loader that reads such a list, fetches each module's
 * bytes, compares them with the bundle manifest and runs an entry. The list tests work on byte
 * arrays alone. The loader tests publish fixture modules as a cached bundle with a matching
 * manifest, write a list, then drive the loader's task frame by frame. What happened is read back
 * from the names asked for, the loaded modules and the console lines, which pile up over a test. A
 * test publishes before it runs the loader, because the hashes come from the published bundle.
 */
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "boot/ab/bundles.h"
#include "boot/hot_update/assembly_list.h"
#include "boot/hot_update/hot_update_loader.h"
#include "boot_fixture.h"
#include "drive_frames.h"
#include "platform/assets/download_cache.h"
#include "platform/core/console.h"
#include "platform/modules/metadata_image.h"

namespace {

namespace fs = std::filesystem;
using Launch::AssemblyList;
using Launch::HotUpdateLoader;
using platform::Bytes;

// The string serves as a byte container, zeros included. A file that cannot be read records a test
// failure and yields an empty string, so the caller carries on.
std::string FixtureText(const std::string& name) {
  auto bytes = platform::ReadFileBytes(fs::path(HRX_TEST_MODULE_DIR) / (name + ".so"));
  EXPECT_TRUE(bytes) << name;
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}
Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A null pointer means the task ended without an error. The message can only be reached by
// rethrowing, and an exception not derived from std::exception would pass through to the caller.
std::string MessageOf(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no failure)";
}

TEST(AssemblyListTest, BytesWrittenByHand) {
  // 200 characters is past the 127 that fit in a single length byte, so this name exercises the
  // two-byte length.
  const std::string longName(200, 'a');
  const AssemblyList list{{"Logic/x.bytes", longName}, {"img"}};
  // Counts are four bytes, lowest first: 2 names. The 13 is the length of "Logic/x.bytes", small
  // enough for one byte.
  Bytes expected = {2, 0, 0, 0, 13};
  for (char c : std::string("Logic/x.bytes")) expected.push_back(static_cast<std::uint8_t>(c));
  // 200 is 1 * 128 + 72. The low seven bits, 72 or 0x48, go first with the high bit set to say
  // more follows, giving 0xC8; the remaining 1 follows as 0x01.
  expected.insert(expected.end(), {0xC8, 0x01});
  expected.insert(expected.end(), 200, 'a');
  expected.insert(expected.end(), {1, 0, 0, 0, 3, 'i', 'm', 'g'});

  EXPECT_EQ(list.Serialize(), expected);
  const auto read = AssemblyList::Parse(expected);
  EXPECT_EQ(read.assemblies, list.assemblies);
  EXPECT_EQ(read.images, list.images);

  // The smallest valid list is eight bytes: a zero count of assemblies and a zero count of images.
  const auto empty = AssemblyList::Parse(Bytes{0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(empty.assemblies.empty() && empty.images.empty());
}

// Two kinds of failure are told apart: a count or length that outruns the data is an IndexError, a
// negative count is a FormatError.
TEST(AssemblyListTest, CountsBeyondTheDataFailWhileReading) {
  EXPECT_THROW(AssemblyList::Parse(Bytes{0xFF, 0xFF, 0xFF, 0x7F}), platform::IndexError);   // 2^31-1 names, no bytes
  EXPECT_THROW(AssemblyList::Parse(Bytes{1, 0, 0, 0, 5, 'a'}), platform::IndexError);       // name runs past the end
  EXPECT_THROW(AssemblyList::Parse(Bytes{0, 0, 0, 0}), platform::IndexError);               // no image count
  EXPECT_THROW(AssemblyList::Parse(Bytes{0xFF, 0xFF, 0xFF, 0xFF}), platform::FormatError);  // -1
}

// Content with the fixture modules in one bundle of the download cache, the merged manifest over it, a module list in
// the read-only data folder and a LoadAsync that serves the bundle's module bytes a frame later.
class HotUpdateTest : public hrx::test::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    listener_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& e) { lines_.push_back(e.message); });
    // The name and the receiver are taken by value because the coroutine is suspended across a
    // frame, and references to the caller's arguments could be gone by then.
    HotUpdateLoader::SetLoadAsync([this](std::string name, HotUpdateLoader::Receive receive) -> platform::Task<> {
      asked_.push_back(name);
      co_await platform::NextFrame();
      // For a name that is not served, `receive` is never called; that is how a test produces a
      // module without bytes.
      if (auto it = served_.find(name); it != served_.end()) receive(AsBytes(it->second));
    });
  }
  void TearDown() override {
    // The listener writes to this fixture's members, so it is removed before anything is torn
    // down.
    platform::Console::Unsubscribe(listener_);
    BootTest::TearDown();
  }

  // Puts the modules (path -> fixture) into the bundle "logic.ab" and makes the manifest list them.
  void Publish(const std::map<std::string, std::string>& modules) {
    std::vector<hrx::test::TextEntry> entries;
    hrx::test::ManifestBuilder manifest;
    for (const auto& [path, fixture] : modules) {
      entries.push_back({path, FixtureText(fixture)});
      // What LoadAsync serves starts out equal to what the bundle holds. Tests that need a
      // mismatch change `served_` afterwards and leave the bundle alone.
      served_[path] = entries.back().text;
      manifest.Name(path, "logic.ab");
    }
    bundle_ = hrx::test::MakeArchive("logic.ab", {}, entries);
    manifest.Bundle("logic.ab", bundle_);
    ASSERT_TRUE(AB::Bundles::ParseBundleManifest(manifest.File()));
    // The bundle is stored under the same hash the manifest was built from, so the loader can find
    // the bundle and compare the served bytes with it.
    ASSERT_TRUE(platform::DownloadCache::Store("logic.ab", platform::Hash128::Of(bundle_), bundle_));
  }
  void WriteList(const AssemblyList& list) {
    Write(platform::Paths::ReadOnlyData() / Launch::kAssemblyListFile, list.Serialize());
  }
  // Runs the loader to its end; its failure, if any.
  std::exception_ptr RunLoader() {
    auto task = HotUpdateLoader::Initialize();
    // The list and the images are read on the web thread: give it real time between the frames.
    EXPECT_TRUE(hrx::test::DriveFrames([&task] { return task.IsDone(); }, [this] { StepFrame(); }));
    // The error is returned rather than thrown, so a test can run the loader several times and
    // compare messages.
    return task.Error();
  }
  // Compares whole lines, not parts of them, and counts from the start of the test, so a second
  // run adds to the first.
  int Count(const std::string& line) const { return static_cast<int>(std::ranges::count(lines_, line)); }

  Bytes bundle_;
  std::map<std::string, std::string> served_;
  std::vector<std::string> asked_;
  std::vector<std::string> lines_;

 private:
  std::uint64_t listener_ = 0;
};

TEST_F(HotUpdateTest, LoadsInListOrderAndCallsTheFirstEntryThatResolves) {
  // The map sorts its paths, so the bundle holds alpha, beta, lost. The list below names them as
  // lost, beta, alpha, which shows that the load order comes from the list and not from the
  // bundle.
  Publish({{"Logic/lost.bytes", "fixture_lost"},
           {"Logic/beta.bytes", "fixture_beta"},
           {"Logic/alpha.bytes", "fixture_alpha"}});
  platform::MetadataImage image{"libhrx_platform.so", {}};
  Write(platform::Paths::ReadOnlyData() / "host.bytes", image.Serialize());
  // Images are listed without their extension: "host" finds host.bytes, while "absent" has no
  // file. The missing image is logged and does not end the routine.
  WriteList({{"Logic/lost.bytes", "Logic/beta.bytes", "Logic/alpha.bytes"}, {"absent", "host"}});

  EXPECT_EQ(MessageOf(RunLoader()), "(no failure)");

  EXPECT_EQ(asked_, (std::vector<std::string>{"Logic/lost.bytes", "Logic/beta.bytes", "Logic/alpha.bytes"}));
  std::vector<std::string> loaded;
  for (const auto* module : platform::Modules::Loaded()) loaded.emplace_back(module->Name());
  // Being passed over for the entry does not unload a module: fixture_lost stays among the loaded
  // ones.
  EXPECT_EQ(loaded, (std::vector<std::string>{"fixture_lost", "fixture_beta", "fixture_alpha"}));
  // fixture_lost names a method its entry type lacks and is passed over; of the two usable entries the first runs.
  EXPECT_EQ(Count("entry of fixture_beta"), 1);
  EXPECT_EQ(Count("entry of fixture_alpha"), 0);
  EXPECT_EQ(Count("Load metadata image absent: LibraryNotFound"), 1);
  EXPECT_EQ(Count("Load metadata image host: Ok"), 1);
}

TEST_F(HotUpdateTest, RefusesModulesTheBundleManifestDoesNotVouchFor) {
  Publish({{"Logic/alpha.bytes", "fixture_alpha"}});
  const std::string hash = platform::Hash128::Of(bundle_).ToString();
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string message;
  };
  // The cases share one fixture and run in this order, each building on the state the last one
  // left. The third puts the right alpha bytes back after the first replaced them, so that its
  // refusal can only come from the bundle.
  const Case cases[] = {
      {"Logic/alpha.bytes", [this] { served_["Logic/alpha.bytes"] = FixtureText("fixture_beta"); },
       "The module Logic/alpha.bytes is refused: its bytes do not match the hash " + hash +
           " that the bundle manifest gives its bundle logic.ab"},
      {"Logic/other.bytes", [this] { served_["Logic/other.bytes"] = FixtureText("fixture_beta"); },
       "The module Logic/other.bytes is refused: the bundle manifest does not list it"},
      // A cached bundle changed on the device fails the cache's own check and is gone from it.
      {"Logic/alpha.bytes",
       [this] {
         served_["Logic/alpha.bytes"] = FixtureText("fixture_alpha");
         auto file = *platform::DownloadCache::PathOf("logic.ab", platform::Hash128::Of(bundle_));
         Bytes changed = bundle_;
         // One extra byte is enough to change the hash while the file keeps its place in the
         // cache.
         changed.push_back(0);
         ASSERT_TRUE(platform::WriteFileAtomic(file, changed));
       },
       "The module Logic/alpha.bytes is refused: its bundle logic.ab with hash " + hash + " is not on this device"},
      // Bytes stored under the bundle's hash that are not that hash.
      {"Logic/alpha.bytes",
       [this] {
         // The previous case lost the cached file, so this one stores a new one, again under the
         // manifest's hash but with different content.
         Bytes changed = bundle_;
         changed.push_back(0);
         ASSERT_TRUE(platform::DownloadCache::Store("logic.ab", platform::Hash128::Of(bundle_), changed));
       },
       "The module Logic/alpha.bytes is refused: its bundle logic.ab has the hash " +
           platform::Hash128::Of([&] {
             Bytes b = bundle_;
             b.push_back(0);
             return b;
           }())
               .ToString() +
           ", the bundle manifest gives " + hash},
  };
  for (const auto& c : cases) {
    c.arrange();
    WriteList({{c.name}, {}});
    EXPECT_EQ(MessageOf(RunLoader()), c.message);
  }
  // Refusal comes before loading: after four refused runs no module is present and no entry has
  // run.
  EXPECT_TRUE(platform::Modules::Loaded().empty());
  EXPECT_EQ(Count("entry of fixture_beta") + Count("entry of fixture_alpha"), 0);
}

TEST_F(HotUpdateTest, WithoutAListOrWithAnEmptyOneTheEntryOfAPresentModuleRuns) {
  Publish({{"Logic/alpha.bytes", "fixture_alpha"}});
  // The module is loaded by hand before the loader runs, so an entry is there to call even though
  // no list names it.
  HotUpdateLoader::Load("Logic/alpha.bytes", AsBytes(FixtureText("fixture_alpha")));

  EXPECT_EQ(MessageOf(RunLoader()), "(no failure)");  // no list file: one error line
  EXPECT_EQ(Count("entry of fixture_alpha"), 1);

  WriteList({});
  EXPECT_EQ(MessageOf(RunLoader()), "(no failure)");
  // The count covers both runs: one entry call without a list, one more with an empty list.
  EXPECT_EQ(Count("entry of fixture_alpha"), 2);
  EXPECT_TRUE(asked_.empty());
}

TEST_F(HotUpdateTest, BytesOfLoadSyncWinAndMissingBytesEndTheRoutine) {
  Publish({{"Logic/alpha.bytes", "fixture_alpha"}, {"Logic/beta.bytes", "fixture_beta"}});
  // These bytes do not match the bundle and would be refused. The run succeeds only because the
  // loader takes the bytes of LoadSync instead.
  served_["Logic/alpha.bytes"] = "not these";
  HotUpdateLoader::SetLoadSync([](std::string name) { return AsBytes(FixtureText("fixture_alpha")); });
  WriteList({{"Logic/alpha.bytes"}, {}});
  EXPECT_EQ(MessageOf(RunLoader()), "(no failure)");
  EXPECT_EQ(Count("entry of fixture_alpha"), 1);

  // An empty function takes LoadSync out again, so the next module is asked for through LoadAsync,
  // which does not serve it.
  HotUpdateLoader::SetLoadSync({});
  WriteList({{"Logic/missing.bytes"}, {}});
  EXPECT_EQ(MessageOf(RunLoader()), "The module Logic/missing.bytes has no bytes");

  WriteList({{"Logic/beta.bytes"}, {}});
  // Replaces the list by one that claims a single name and then ends. The read error must reach
  // the caller as the task's failure.
  Write(platform::Paths::ReadOnlyData() / Launch::kAssemblyListFile, Bytes{1, 0, 0, 0});
  EXPECT_NE(MessageOf(RunLoader()), "(no failure)");
}

// A development build takes the main module from the persistent data folder without asking LoadAsync or the
// manifest; a release build logs that it ignores the file and loads the content's module like any other.
TEST_F(HotUpdateTest, MainModuleOverrideOnlyInDevelopmentBuilds) {
  // The content holds beta and the override file alpha, so the entry line in the console tells
  // which of the two was taken.
  Publish({{"Logic/hrx_logic.bytes", "fixture_beta"}});
  Write(platform::Paths::PersistentData() / Launch::kMainAssemblyFile, AsBytes(FixtureText("fixture_alpha")));
  WriteList({{"Logic/hrx_logic.bytes"}, {}});

  EXPECT_EQ(MessageOf(RunLoader()), "(no failure)");

  const auto file = (platform::Paths::PersistentData() / Launch::kMainAssemblyFile).string();
  // The build decides which branch is checked, so a single run of the test covers only one of the
  // two behaviours.
  if (HotUpdateLoader::AllowsMainAssemblyOverride()) {
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(Count("Load main assembly override " + file), 1);
    EXPECT_EQ(Count("entry of fixture_alpha"), 1);
  } else {
    EXPECT_EQ(asked_, std::vector<std::string>{"Logic/hrx_logic.bytes"});
    EXPECT_EQ(Count("The main assembly file " + file +
                    " is ignored: this build loads the main assembly from the content only"),
              1);
    EXPECT_EQ(Count("entry of fixture_beta"), 1);
    EXPECT_EQ(Count("entry of fixture_alpha"), 0);
  }
}

}  // namespace

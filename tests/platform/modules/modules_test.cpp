/*
 * Runs the module loader and the metadata image check against real fixture libraries and hand-made
 * bytes. Fixture files are read into memory and handed to Modules::Load, or written to a folder of
 * the test's own for Modules::LoadFile. Refusals are compared by their message text, and what a
 * module prints is caught through a console listener. The checks on Modules::Loaded() count on
 * each test starting with no module listed.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/console.h"
#include "platform/io/files.h"
#include "platform/modules/metadata_image.h"
#include "platform/modules/modules.h"
#include "support/client_test.h"

namespace {

namespace fs = std::filesystem;
using platform::Bytes;
using platform::ModuleError;
using platform::Modules;

// A missing file fails the test but still returns, with empty bytes, because gtest's ASSERT macros
// cannot be used in a function that returns a value. Loading then goes on to be refused as having
// no bytes.
Bytes FixtureBytes(const std::string& name) {
  auto bytes = platform::ReadFileBytes(fs::path(HRX_TEST_MODULE_DIR) / (name + ".so"));
  EXPECT_TRUE(bytes) << name;
  return bytes ? *bytes : Bytes{};
}

// Turns a refusal into its message so a test can search it. A load that succeeds gives "(loaded)",
// which holds none of the searched texts, so those checks fail and print it or report npos.
// Exceptions of other types pass through and fail the test.
std::string RefusalOf(const std::function<void()>& load) {
  try {
    load();
  } catch (const ModuleError& e) {
    return e.what();
  }
  return "(loaded)";
}

class ModulesTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    listener_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& e) { lines_.push_back(e.message); });
  }
  // The listener captures this, so it is removed before the base tears down and before the fixture
  // object goes away.
  void TearDown() override {
    platform::Console::Unsubscribe(listener_);
    ClientTest::TearDown();
  }
  // Matches a whole message, not a part of one, among the lines heard since SetUp.
  bool Logged(const std::string& line) const { return std::ranges::find(lines_, line) != lines_.end(); }

  std::vector<std::string> lines_;

 private:
  std::uint64_t listener_ = 0;
};

TEST_F(ModulesTest, LoadsFromAPrivateCopyAndReachesMethodsThroughTheDescription) {
  const auto& module = Modules::Load("Logic/fixture_alpha.bytes", FixtureBytes("fixture_alpha"));

  // The name comes from the module's description, not from the path-like label given to Load.
  EXPECT_EQ(module.Name(), "fixture_alpha");
  ASSERT_NE(module.Entry(), nullptr);
  EXPECT_STREQ(module.Entry()->typeName, "Fixture.Main");
  EXPECT_EQ(module.FindMethod("Fixture.Main", "Nope"), nullptr);
  EXPECT_EQ(module.FindMethod("Other.Type", "Ping"), nullptr);
  auto ping = module.FindMethod("Fixture.Main", "Ping");
  // Must stop the test on null, since the next step calls through the pointer.
  ASSERT_NE(ping, nullptr);
  ping();
  EXPECT_TRUE(Logged("ping of fixture_alpha"));

  EXPECT_EQ(module.File().parent_path(), Modules::PrivateFolder());
  struct stat folder, file;
  ASSERT_EQ(::stat(Modules::PrivateFolder().c_str(), &folder), 0);
  ASSERT_EQ(::stat(module.File().c_str(), &file), 0);
  // The mask drops the file type bits that st_mode also carries. 0500 leaves even the owner no
  // write permission on the copy.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(file.st_mode & 0777, 0500u);

  // The same bytes again are the same module; the run lists it once.
  EXPECT_EQ(&Modules::Load("again", FixtureBytes("fixture_alpha")), &module);
  EXPECT_EQ(Modules::Loaded(), std::vector<const platform::Module*>{&module});
  EXPECT_EQ(Modules::Find("fixture_alpha"), &module);
}

TEST_F(ModulesTest, RefusesWhatIsNotAModuleOfThisVersion) {
  struct Case {
    std::string fixture;
    Bytes bytes;
    std::string reason;
  };
  const Case cases[] = {
      {"nodesc", FixtureBytes("fixture_nodesc"), "it exports no HrxModuleDescription"},
      {"future", FixtureBytes("fixture_future"), "its description has version 99, this client reads 1"},
      {"short", FixtureBytes("fixture_short"), "its description is shorter (8 bytes) than version 1 requires"},
      {"garbage", Bytes{'n', 'o', 't', ' ', 'E', 'L', 'F'}, "it is not a library that can be mapped here"},
      {"empty", Bytes{}, "it has no bytes"},
  };
  for (const auto& c : cases) {
    // The message names the label passed to Load, here "nodesc" and not "fixture_nodesc". The
    // reason is searched as a substring, so further detail may follow it.
    const auto message = RefusalOf([&] { Modules::Load(c.fixture, c.bytes); });
    EXPECT_NE(message.find("The module " + c.fixture + " cannot be loaded: " + c.reason), std::string::npos) << message;
  }
  // A refused module leaves no entry behind, whichever step refused it.
  EXPECT_TRUE(Modules::Loaded().empty());
}

TEST_F(ModulesTest, ClassesAreFoundByQualifiedNameAndAbsentFromFirstSizeDescriptions) {
  const auto& alpha = Modules::Load("alpha", FixtureBytes("fixture_alpha"));
  const auto& first = Modules::Load("first", FixtureBytes("fixture_first"));

  ASSERT_EQ(alpha.Classes().size(), 1u);
  const platform::ModuleClassDescription* thing = Modules::FindClass("Fixture.Thing, fixture_alpha");
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing, &alpha.Classes()[0]);
  EXPECT_STREQ(thing->kind, "Fixture.Kind");
  // Spaces around either part are ignored, and the same entry of the module's own table comes
  // back.
  EXPECT_EQ(Modules::FindClass("  Fixture.Thing ,fixture_alpha "), thing);
  for (const char* unresolved : {"Fixture.Thing", "Fixture.Thing, nobody", "Other.Thing, fixture_alpha",
                                 ", fixture_alpha", "Fixture.Thing, fixture_first"}) {
    EXPECT_EQ(Modules::FindClass(unresolved), nullptr) << unresolved;
  }
  // Built with the description's first size: the class list past it is not read.
  EXPECT_TRUE(first.Classes().empty());
  EXPECT_NE(first.FindMethod("Fixture.Main", "Ping"), nullptr);
}

TEST_F(ModulesTest, NeverLoadsFromAFolderOrFileOthersCanWrite) {
  const auto bytes = FixtureBytes("fixture_plain");
  const fs::path open = DataFolder() / "open";
  fs::create_directories(open);
  ASSERT_TRUE(platform::WriteFileAtomic(open / "fixture_plain.so", bytes));

  // fs::permissions replaces the whole mode and is not subject to the umask, so the modes here are
  // exact.
  fs::permissions(open, fs::perms::all);  // 0777
  EXPECT_NE(RefusalOf([&] { Modules::LoadFile(open / "fixture_plain.so"); }).find("can be written by other users"),
            std::string::npos);

  // The private folder itself in a world-writable persistent folder.
  platform::Paths::SetPersistentData(open);
  EXPECT_NE(RefusalOf([&] { Modules::Load("plain", bytes); }).find(open.string() + " can be written by other users"),
            std::string::npos);

  // The folder becomes 0744, which leaves the file's own mode, 0620 with its group write bit, as
  // the only ground for refusal.
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(open / "fixture_plain.so", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);
  EXPECT_NE(RefusalOf([&] { Modules::LoadFile(open / "fixture_plain.so"); }).find("(mode 0620)"), std::string::npos);

  // With the file at 0600 the link's target is acceptable, as the last check shows by loading it
  // directly, so this refusal is about the link alone.
  fs::permissions(open / "fixture_plain.so", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(open / "fixture_plain.so", open / "link.so");
  EXPECT_NE(RefusalOf([&] { Modules::LoadFile(open / "link.so"); }).find("is a link"), std::string::npos);
  EXPECT_TRUE(Modules::Loaded().empty());

  EXPECT_EQ(Modules::LoadFile(open / "fixture_plain.so").Name(), "fixture_plain");
}

TEST_F(ModulesTest, MetadataImageAnswersByLibraryAndSymbols) {
  // The mangled name of platform::Console::Info taking a std::string_view. Changing that signature
  // changes the symbol, and the Ok cases below then report MissingSymbols.
  const std::string known = "_ZN8platform7Console4InfoESt17basic_string_viewIcSt11char_traitsIcEE";
  struct Case {
    platform::MetadataImage image;
    platform::MetadataImageResult result;
  };
  // An empty symbol list asks only for the library. A name with a path in it counts as a malformed
  // image, not as a library that was not found.
  const Case cases[] = {
      {{"libhrx_platform.so", {known}}, platform::MetadataImageResult::Ok},
      {{"libhrx_platform.so", {}}, platform::MetadataImageResult::Ok},
      {{"libhrx_platform.so", {known, "_ZN8platform9NoSuchOneEv"}}, platform::MetadataImageResult::MissingSymbols},
      {{"libhrx_not_in_this_client.so", {known}}, platform::MetadataImageResult::LibraryNotFound},
      {{"../libhrx_platform.so", {known}}, platform::MetadataImageResult::BadImageFormat},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::LoadMetadataImage(c.image.Serialize()), c.result) << c.image.library;
  }
  EXPECT_TRUE(
      Logged("metadata image: libhrx_platform.so lacks 1 symbols the logic was built against: "
             "_ZN8platform9NoSuchOneEv"));
}

TEST_F(ModulesTest, MetadataImageBytesWrittenByHand) {
  // Four marker bytes, version 1 and the symbol count 2 as little-endian 32-bit numbers, and each
  // string behind its length: 3 for "lib", 1 for "a", 2 for "bc".
  const Bytes image = {'H', 'R', 'X', 'I', 1, 0, 0, 0, 3, 'l', 'i', 'b', 2, 0, 0, 0, 1, 'a', 2, 'b', 'c'};
  const auto read = platform::MetadataImage::Deserialize(image);
  EXPECT_EQ(read.library, "lib");
  EXPECT_EQ(read.symbols, (std::vector<std::string>{"a", "bc"}));
  EXPECT_EQ(read.Serialize(), image);

  Bytes future = image;
  future[4] = 2;
  Bytes longCount = image;
  // Byte 13 is the second byte of the count, so it now claims 2 + 9 * 256 = 2306 symbols with only
  // five bytes left to read.
  longCount[13] = 9;
  Bytes trailing = image;
  // The image must end with its last symbol; even a single zero byte after it is refused.
  trailing.push_back(0);
  EXPECT_EQ(platform::LoadMetadataImage(future), platform::MetadataImageResult::UnsupportedVersion);
  EXPECT_EQ(platform::LoadMetadataImage(longCount), platform::MetadataImageResult::BadImageFormat);
  EXPECT_EQ(platform::LoadMetadataImage(trailing), platform::MetadataImageResult::BadImageFormat);
  EXPECT_EQ(platform::LoadMetadataImage(Bytes{'H', 'R'}), platform::MetadataImageResult::BadImageFormat);
}

}  // namespace

/*
 * Puts archives and a manifest into a package folder on disk, then loads assets by path through
 * the package. The manifest's order decides which archive answers first, and handles decide which
 * archives may be closed. Other tests damage an archive or the manifest and check what is still
 * served and what is logged. Each test writes its files before InitializeOffline, which is when
 * the package reads its manifest.
 */
#include "platform/assets/asset_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/assets/archive.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/io/files.h"
#include "support/client_test.h"

namespace {

using namespace platform;

class AssetPackageTest : public hrx::test::ClientTest {
 protected:
  // The base set-up comes first because the folders below are built from DataFolder(). Packages
  // are looked for in "Packages" under the read-only data, so folder_ has to match the name
  // "Games" used in the tests.
  void SetUp() override {
    ClientTest::SetUp();
    Paths::SetReadOnlyData(DataFolder() / "data");
    folder_ = DataFolder() / "data" / "Packages" / "Games";
    std::filesystem::create_directories(folder_);
  }

  void WriteArchive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& texts) {
    ArchiveWriter writer(name);
    for (const auto& [path, text] : texts) {
      auto& asset = AssetStore::Make<TextAsset>(path);
      asset.bytes.assign(text.begin(), text.end());
      writer.Add(asset);
      // Released at once and not at the end of the frame: two archives may hold the same path, and
      // a later load must come from the file rather than from this source object.
      AssetStore::ReleaseImmediate(&asset);
    }
    // A failed ASSERT in a helper leaves only the helper; the test that called it goes on.
    ASSERT_TRUE(WriteFileAtomic(folder_ / name, writer.Finish()));
  }
  // The text lists archive file names, one a line, in the order they are searched.
  void WriteManifest(const std::string& text) {
    ASSERT_TRUE(WriteFileAtomic(folder_ / "package.manifest",
                                std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
  }

  std::filesystem::path folder_;
};

// Reads the lowest byte first by walking down from the last one: 50 4b 01 02 gives 0x02014b50. The
// size is at most 4 bytes, and at() throws if the range runs past the end.
std::uint32_t ReadLittle(const Bytes& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
  return value;
}

// Renames a zip entry in place, in its central directory record and its local header (names of the same length).
void RenameZipEntry(Bytes& zip, std::string_view from, std::string_view to) {
  // A name of another length would shift the bytes behind it and make the offsets in the directory
  // wrong.
  ASSERT_EQ(from.size(), to.size());
  int renamed = 0;
  // Steps through single bytes, as records have no fixed length. 46 is the size of a directory
  // record before its name, so the fields read below lie inside the buffer.
  for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
    if (ReadLittle(zip, at, 4) != 0x02014b50) continue;  // a central directory record
    // In a directory record the name's length is at 28, the local header's offset at 42 and the
    // name at 46. The local header keeps the length at 26 and the name at 30.
    const std::size_t length = ReadLittle(zip, at + 28, 2);
    const std::size_t local = ReadLittle(zip, at + 42, 4);
    if (std::string_view(reinterpret_cast<const char*>(&zip.at(at + 46)), length) != from) continue;
    ASSERT_EQ(ReadLittle(zip, local, 4), 0x04034b50u);
    ASSERT_EQ(ReadLittle(zip, local + 26, 2), length);
    std::copy(to.begin(), to.end(), zip.begin() + static_cast<std::ptrdiff_t>(at + 46));
    std::copy(to.begin(), to.end(), zip.begin() + static_cast<std::ptrdiff_t>(local + 30));
    ++renamed;
  }
  // Exactly one hit: none would leave the archive whole and the test would prove nothing.
  ASSERT_EQ(renamed, 1);
}

// Turns a failed load into a visible text, so a comparison fails with a message instead of reading
// through null.
std::string TextOf(const AssetHandle& handle) {
  auto* text = handle.AssetObjectAs<TextAsset>();
  return text ? text->Text() : "<none>";
}

TEST_F(AssetPackageTest, LoadsByPathFromTheFirstArchiveThatHoldsItIgnoringCase) {
  WriteArchive("a.ab", {{"Assets/Lua/main.lua.txt", "first"}});
  WriteArchive("b.ab", {{"Assets/Lua/main.lua.txt", "second"}, {"Assets/Lua/other.lua.txt", "other"}});
  // Mixes both line endings and an empty line; neither may become part of an archive's name.
  WriteManifest("a.ab\r\n\nb.ab\n");
  AssetPackages::Initialize();
  auto& package = AssetPackages::Create("Games");
  EXPECT_THROW(AssetPackages::Create("Games"), DuplicateKey);
  ASSERT_TRUE(package.InitializeOffline()->Succeeded());
  EXPECT_EQ(TextOf(package.LoadAssetSync("assets/lua/MAIN.lua.txt")), "first");
  EXPECT_EQ(TextOf(package.LoadAssetSync<TextAsset>("Assets/Lua/other.lua.txt")), "other");
  const AssetHandle missing = package.LoadAssetSync("Assets/Lua/none.txt");
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(missing.Path(), "Assets/Lua/none.txt");
  EXPECT_FALSE(package.LoadAssetSync<Template>("Assets/Lua/other.lua.txt").IsValid()) << "a text is no template";
  // Two of the four loads worked. Their handles were temporaries and are gone, yet both still
  // count: a handle lets go through Release, not by leaving scope.
  EXPECT_EQ(package.HandleCount(), 2u) << "failed loads hold nothing";
}

TEST_F(AssetPackageTest, UnloadingUnusedAssetsClosesOnlyArchivesNoHandleHolds) {
  WriteArchive("a.ab", {{"one.txt", "1"}});
  WriteArchive("b.ab", {{"two.txt", "2"}});
  WriteManifest("a.ab\nb.ab\n");
  auto& package = AssetPackages::Create("Games");
  package.InitializeOffline();
  AssetHandle one = package.LoadAssetSync("one.txt");
  AssetHandle two = package.LoadAssetSync("two.txt");
  two.Release();
  two.Release();  // a second release changes nothing
  EXPECT_EQ(package.HandleCount(), 1u);
  EXPECT_FALSE(two.IsValid());
  package.UnloadUnusedAssets();
  // Each archive holds one asset, so the number of open archives shows directly whose handle was
  // released.
  EXPECT_EQ(package.OpenArchiveCount(), 1u);
  EXPECT_EQ(TextOf(one), "1") << "the held archive stays";
  EXPECT_EQ(TextOf(package.LoadAssetSync("two.txt")), "2") << "a closed archive opens again";
  one.Release();
  package.UnloadUnusedAssets();
  StepFrame();
  EXPECT_FALSE(one.IsValid());
}

// The same package object is initialized twice, first without a manifest and then with one whose
// path leads out of the package folder. Both attempts fail.
TEST_F(AssetPackageTest, AMissingOrHostileManifestLeavesAnEmptyPackage) {
  auto& package = AssetPackages::Create("Games");
  EXPECT_FALSE(package.InitializeOffline()->Succeeded());
  EXPECT_FALSE(package.IsInitialized());
  WriteManifest("../../secrets.ab\n");
  EXPECT_FALSE(package.InitializeOffline()->Succeeded());
  EXPECT_FALSE(package.LoadAssetSync("anything").IsValid());
}

// A missing, cut or scrambled archive, or one whose index lists an entry that is gone, costs only its own assets.
TEST_F(AssetPackageTest, ADamagedArchiveIsLeftOutByNameAndTheOthersServe) {
  WriteArchive("good.ab", {{"good.txt", "kept"}});
  WriteArchive("whole.ab", {{"whole.txt", "w"}});
  const Bytes whole = *ReadFileBytes(folder_ / "whole.ab");
  struct Damage {
    const char* what;
    std::function<void()> apply;
    const char* reason;
  };
  // Each entry turns bad.ab into one kind of wreck and names the words the log must contain. In
  // the first, the file does not exist yet, and remove() accepts that.
  const std::vector<Damage> damages = {
      {"deleted", [&] { std::filesystem::remove(folder_ / "bad.ab"); }, "the file is missing"},
      {"cut short", [&] { ASSERT_TRUE(WriteFileAtomic(folder_ / "bad.ab", std::span(whole).first(whole.size() / 2))); },
       "not a valid archive"},
      {"scrambled",
       [&] {
         Bytes scrambled = whole;
         // The mask grows with the position, so the damage is not one constant: byte 0 is masked
         // with 0x5a, byte 1 with 0x5b. At byte 166 the mask wraps to 0 and that byte stays.
         for (std::size_t i = 0; i < scrambled.size(); ++i) scrambled[i] ^= static_cast<std::uint8_t>(0x5a + i);
         ASSERT_TRUE(WriteFileAtomic(folder_ / "bad.ab", scrambled));
       },
       "not a valid archive"},
      {"an entry deleted",
       [&] {
         // The zip's own entry "lost.txt" goes by another name: the index still lists it.
         WriteArchive("bad.ab", {{"lost.txt", "gone"}});
         Bytes bytes = *ReadFileBytes(folder_ / "bad.ab");
         RenameZipEntry(bytes, "lost.txt", "lost.tx_");
         ASSERT_TRUE(WriteFileAtomic(folder_ / "bad.ab", bytes));
       },
       "without its entry"},
  };
  // The bad archive is listed first, so reaching good.txt proves that the package goes on past it.
  WriteManifest("bad.ab\ngood.ab\n");
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    damage.apply();
    // A new package for each round, as the last one has already read its archives. The first round
    // calls this before the test has made a package.
    AssetPackages::Destroy("Games");
    auto& package = AssetPackages::Create("Games");
    std::vector<std::string> lines;
    // Listens before initialization, which logs the reasons. The listener writes into `lines`, so
    // it must be unsubscribed before this round's vector goes away.
    const auto listen = Console::Subscribe([&](const ConsoleEntry& entry) { lines.push_back(entry.message); });
    const auto logged = [&](std::string_view text) {
      return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(text) != l.npos; });
    };
    const auto operation = package.InitializeOffline();
    // Success and being initialized are separate answers: the operation reports the lost part
    // while the package stays usable.
    EXPECT_FALSE(operation->Succeeded()) << "a package with a part left out is not whole";
    EXPECT_NE(operation->Error().find("bad.ab"), std::string::npos) << operation->Error();
    EXPECT_TRUE(package.IsInitialized());
    EXPECT_EQ(package.LeftOutArchives(), std::vector<std::string>{"bad.ab"});
    EXPECT_TRUE(logged("leaves out its archive bad.ab"));
    EXPECT_TRUE(logged(damage.reason));
    EXPECT_EQ(TextOf(package.LoadAssetSync("good.txt")), "kept");
    EXPECT_FALSE(package.LoadAssetSync("lost.txt").IsValid());
    EXPECT_TRUE(logged("has no asset lost.txt (it leaves out the archive bad.ab)"));
    Console::Unsubscribe(listen);
  }
}

TEST_F(AssetPackageTest, HandlesOutliveTheirPackageSafely) {
  WriteArchive("a.ab", {{"one.txt", "1"}});
  WriteManifest("a.ab\n");
  AssetHandle kept;
  {
    auto& package = AssetPackages::Create("Games");
    package.InitializeOffline();
    kept = package.LoadAssetSync("one.txt");
    // Destroys the package while a handle into it is alive. The reference `package` dangles from
    // here on, which is why it lives in a block of its own.
    AssetPackages::Destroy("Games");
  }
  EXPECT_FALSE(kept.IsValid());
  kept.Release();
  EXPECT_EQ(AssetPackages::Find("Games"), nullptr);
}

}  // namespace

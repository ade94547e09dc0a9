/*
 * Checks bundle manifests from their raw bytes up to the merged tables the asset layer works from.
 * The plain tests feed streams to the reader and try the name helpers. The fixture then lays out a
 * pack folder and content roots on disk and runs Assets::Initialize, which merges the manifests
 * into the static tables of Bundles that the tests query. Roots and the entrance version have to
 * be set before that call, and frames must be driven until its task is done.
 */
#include <gtest/gtest.h>

#include <functional>

#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "boot_fixture.h"
#include "drive_frames.h"
#include "identity/entrance/entrance.h"
#include "platform/assets/download_cache.h"

namespace {

using namespace AB;
using hrx::test::ManifestBuilder;

// Takes ints so that byte literals need no cast. Values belong in 0 to 255, as the cast keeps only
// the low eight bits.
void Append(platform::Bytes& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
}
// Writes one length byte and then the characters without a terminator, so an empty text is a
// single 0 byte.
void AppendText(platform::Bytes& out, const std::string& text) {
  out.push_back(static_cast<std::uint8_t>(text.size()));  // every text here is shorter than 128 bytes
  out.insert(out.end(), text.begin(), text.end());
}

// The stream holds a record count, then for each record its name, its hash as 32 hex digits, the
// name again, the dependencies behind their own count and an eight-byte size. The entry count
// follows, and each entry has a path, a flag byte, a bundle name, an atlas path and a sprite name.
// Counts take four bytes, low byte first.
TEST(BundleDatas, ReadsAStreamWrittenByHandAndWritesTheSameBytes) {
  platform::Bytes raw;
  Append(raw, {1, 0, 0, 0});  // one record
  AppendText(raw, "ui.ab");
  AppendText(raw, "00112233445566778899aabbccddeeff");
  AppendText(raw, "ui.ab");
  Append(raw, {1, 0, 0, 0});
  AppendText(raw, "common.ab");
  // Low byte first: 0x39 and 0x30 make 0x3039, which is 12345.
  Append(raw, {0x39, 0x30, 0, 0, 0, 0, 0, 0});  // size 12345
  Append(raw, {2, 0, 0, 0});                    // two entries
  AppendText(raw, "Ui\\Atlas/Items.spriteatlas");
  Append(raw, {0});
  AppendText(raw, "ui.ab");
  AppendText(raw, "");
  AppendText(raw, "");
  AppendText(raw, "Ui/Atlas/Items/sword.png");
  // This flag byte is what comes back as atlasSprite.
  Append(raw, {1});
  AppendText(raw, "ui.ab");
  AppendText(raw, "Ui\\Atlas/Items.spriteatlas");
  AppendText(raw, "sword");

  auto manifest = BundleDatas::Deserialize(raw);
  ASSERT_TRUE(manifest);
  const auto& record = *manifest->Datas.At("UI.AB");  // keys ignore letter case
  EXPECT_EQ(record.bundleHash, "00112233445566778899aabbccddeeff");
  EXPECT_EQ(record.bundleDependencies, std::vector<std::string>{"common.ab"});
  EXPECT_EQ(record.bundleSize, 12345);
  // The stream carries no location, so a record that was only read has none.
  EXPECT_EQ(record.bundleLocation, BundleLocationEnum::NONE);
  // The key is the part between the last slash and the extension, while the value keeps the path
  // as written, with its mixed separators.
  EXPECT_EQ(manifest->AtlasNames.At("Items"), "Ui\\Atlas/Items.spriteatlas");
  EXPECT_TRUE(manifest->Names.At("ui/atlas/items/SWORD.png")->atlasSprite);
  // Lookups ignore letter case but the original spelling is kept, otherwise the bytes could not
  // match.
  EXPECT_EQ(BundleDatas::Serialize(*manifest), raw);
}

TEST(BundleDatas, RefusesDamagedStreams) {
  platform::Bytes twice;
  Append(twice, {2, 0, 0, 0});
  // The two names differ only in letter case, so for the reader they are one key given twice.
  for (const char* key : {"a.ab", "A.AB"}) {
    AppendText(twice, key);
    AppendText(twice, "00112233445566778899aabbccddeeff");
    AppendText(twice, key);
    // Four zero bytes for no dependencies, then the size 1 in eight bytes.
    Append(twice, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
  }
  // No entries follow and the stream is complete, so the repeated key is the only reason to refuse
  // it.
  Append(twice, {0, 0, 0, 0});
  // The builder and Serialize accept such names as they are, so the refusal has to come from the
  // reader.
  ManifestBuilder escape;
  escape.Bundle("../../evil.ab", {1});
  ManifestBuilder escapeDependency;
  escapeDependency.Bundle("a.ab", {1}, {"/etc/passwd"});
  // The base for the shortened case, and the proof at the end that the same stream is accepted
  // when whole.
  const platform::Bytes good = BundleDatas::Serialize(ManifestBuilder().Bundle("a.ab", {1}).manifest);
  struct Case {
    const char* what;
    platform::Bytes raw;
  };
  // The last two cases are nothing but a count. Read low byte first, the first is 2147483647
  // records with no byte behind it and the second is -1 as a signed number.
  const Case cases[] = {
      {"the same key twice, ignoring case", twice},
      {"a name that leaves its folder", BundleDatas::Serialize(escape.manifest)},
      {"a dependency that leaves its folder", BundleDatas::Serialize(escapeDependency.manifest)},
      {"cut short", platform::Bytes(good.begin(), good.end() - 3)},
      {"a count that claims too much", {0xff, 0xff, 0xff, 0x7f}},
      {"a negative count", {0xff, 0xff, 0xff, 0xff}},
  };
  // Damage is reported as a null result here, not as an exception.
  for (const auto& c : cases) EXPECT_EQ(BundleDatas::Deserialize(c.raw), nullptr) << c.what;
  EXPECT_NE(BundleDatas::Deserialize(good), nullptr);
}

TEST(BundleHelper, AtlasNamesAndTextExtensions) {
  struct AtlasCase {
    const char* path;
    bool ok;
    const char* name;
  };
  // The refused paths have, in turn, no forward slash, nothing in front of the slash, and an
  // extension in other letter case.
  const AtlasCase atlases[] = {{"Ui\\Atlas/Items.spriteatlas", true, "Items"},
                               {"Ui\\Items.spriteatlas", false, ""},
                               {"/Items.spriteatlas", false, ""},
                               {"Ui/Items.SpriteAtlas", false, ""}};
  for (const auto& c : atlases) {
    // Starts with a leftover value to show that a refused path also clears the output.
    std::string name = "stale";
    EXPECT_EQ(Helper::ConvertToAtlasName(c.path, name), c.ok) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
  EXPECT_EQ(Helper::FixTextAssetExt("Config/items.tsv"), "Config/items.tsv.txt");
  // The extension is matched with its letter case, so this one gets nothing appended.
  EXPECT_EQ(Helper::FixTextAssetExt("Config/items.TSV"), "Config/items.TSV");
  EXPECT_EQ(Helper::FixTextAssetExt("a.proto"), "a.proto.txt");
  EXPECT_EQ(Helper::FixTextAssetExt("a.def"), "a.def.txt");
  // Only the end of the path counts, not a folder that happens to carry the extension.
  EXPECT_EQ(Helper::FixTextAssetExt("dir.tsv/file"), "dir.tsv/file");
}

TEST(BundleHelper, PlatformWordsOfTheContentServer) {
  using P = Helper::Platform;
  EXPECT_EQ(Helper::GetPlatformForAssetBundles(P::Android), "android");
  EXPECT_EQ(Helper::GetPlatformForAssetBundles(P::IPhone), "ios");
  EXPECT_EQ(Helper::GetPlatformForAssetBundles(P::WindowsPlayer), "win32");
  // A platform without a word gives no value rather than a default one.
  EXPECT_EQ(Helper::GetPlatformForAssetBundles(P::Other), std::nullopt);
  EXPECT_EQ(Helper::GetPlatformName(), "android");
}

class BundleManifestTest : public hrx::test::BootTest {
 protected:
  // Roots are folders on disk; the layer reads them through the same web requests as remote ones.
  void SetRoots() {
    // One of the four roots is given with a trailing slash and the others without, and both forms
    // must lead to the right files.
    Assets::SetAssetRootPath((DataFolder() / "cdn" / "main").string());
    Assets::SetDynamicAssetRootPath((DataFolder() / "cdn" / "dyn").string() + "/");
    Assets::SetConfigCodeDynamicAssetRootPath((DataFolder() / "cdn" / "cc").string());
    Assets::SetDyanmicRandomMapRootPath((DataFolder() / "cdn" / "map").string());
  }

  // The manifests are read through web requests, on the web thread: frames with real time for it.
  bool DriveUntil(const std::function<bool()>& done) {
    return hrx::test::DriveFrames(done, [this] { StepFrame(); });
  }
  // Stops when the task is done without looking at its outcome, so a test can examine a failure
  // itself.
  void Drive(const platform::Task<>& task) { ASSERT_TRUE(DriveUntil([&task] { return task.IsDone(); })); }
  // For tasks that must succeed: Result() rethrows what a failed task holds, which fails the test.
  void Run(platform::Task<> task) {
    Drive(task);
    task.Result();
  }
};

TEST_F(BundleManifestTest, MergesBuiltInMainConfigCodeAndDynamicManifests) {
  SetRoots();
  // The version of the configuration-and-code manifest. It also becomes the name of the cached
  // copy checked further down.
  HRX::Entrance::SetEntranceInfo("flag_debug", "7");
  // The bytes given to the builder decide the hash. same.ab is {1} in the pack and on the server,
  // changed.ab is {1} here and {2} there, and both.ab will be {3} in the main manifest and {5} in
  // the dynamic one.
  Write(PackFolder() / "AssetBundles_size", ManifestBuilder()
                                                .Bundle("same.ab", {1})
                                                .Bundle("changed.ab", {1})
                                                .Name("A/a.txt", "same.ab")
                                                .File());
  Write(DataFolder() / "cdn" / "main" / "AssetBundles" / "AssetBundles_size", ManifestBuilder()
                                                                                  .Bundle("same.ab", {1})
                                                                                  .Bundle("changed.ab", {2})
                                                                                  .Bundle("both.ab", {3})
                                                                                  .Name("A/a.txt", "changed.ab")
                                                                                  .File());
  // Kept in a variable because the cached copy has to equal it byte for byte.
  const auto ccManifest = ManifestBuilder().Bundle("config.ab", {4}).File();
  Write(DataFolder() / "cdn" / "cc" / "ConfigCodeDynamicLoadAssetBundles" / "ConfigCodeDynamicLoadAssetBundles_size",
        ccManifest);
  Write(DataFolder() / "cdn" / "dyn" / "DynamicLoadAssetBundles" / "DynamicLoadAssetBundles_size",
        ManifestBuilder().Bundle("both.ab", {5}).File());

  // The first flag asks for the main manifest, the second for the dynamic one and the third for
  // configuration and code.
  Run(Assets::Initialize(true, true, true, false));
  EXPECT_EQ(Bundles::GetBundleLocation("same.ab"), BundleLocationEnum::IN_PACK);  // same hash stays built in
  EXPECT_EQ(Bundles::GetBundleLocation("changed.ab"), BundleLocationEnum::REMOTE_CDN);
  EXPECT_EQ(Bundles::GetBundleLocation("config.ab"), BundleLocationEnum::REMOTE_CONFIG_CODE_DYNAMIC);
  EXPECT_EQ(Bundles::GetBundleName("A/a.txt")->bundleName, "changed.ab");  // the later manifest's entry wins
  // The dynamic manifest merges in the background.
  EXPECT_FALSE(Bundles::IsDynamicBundleInitialized());
  ASSERT_TRUE(DriveUntil([] { return Bundles::IsDynamicBundleInitialized(); }));
  // The dynamic manifest is merged last, so its record replaces the main one, and the hash is now
  // that of {5}.
  EXPECT_EQ(Bundles::GetBundleLocation("both.ab"), BundleLocationEnum::REMOTE_DYNAMIC);
  EXPECT_EQ(Bundles::GetHash128("both.ab"), platform::Hash128::Of(platform::Bytes{5}));

  // The configuration-and-code manifest was cached under its version and the change list leaves out the pack.
  EXPECT_EQ(platform::ReadFileBytes(platform::Paths::PersistentData() / "7"), ccManifest);
  auto changed = Bundles::GetChangedList();
  EXPECT_FALSE(changed.Contains("same.ab"));
  EXPECT_TRUE(changed.Contains("changed.ab") && changed.Contains("config.ab") && changed.Contains("both.ab"));
  // Stored under its current hash, config.ab no longer counts as changed. That leaves changed.ab
  // and both.ab, each made from a single byte.
  ASSERT_TRUE(platform::DownloadCache::Store("config.ab", Bundles::GetHash128("config.ab"), platform::Bytes{4}));
  EXPECT_FALSE(Bundles::GetChangedList().Contains("config.ab"));
  EXPECT_EQ(Bundles::GetChangedBundleSize(), 2);
}

TEST_F(BundleManifestTest, CachedConfigCodeManifestIsReadInsteadOfPulled) {
  SetRoots();
  HRX::Entrance::SetEntranceInfo("flag_debug", "7");
  Write(platform::Paths::PersistentData() / "7", ManifestBuilder().Bundle("cached.ab", {1}).File());
  Run(Assets::Initialize(false, false, true, false));  // nothing on the server: the pull would fail
  // Read from disk, yet it gets the same location as a manifest pulled from the server.
  EXPECT_EQ(Bundles::GetBundleLocation("cached.ab"), BundleLocationEnum::REMOTE_CONFIG_CODE_DYNAMIC);
}

TEST_F(BundleManifestTest, ConfigCodeVersionThatIsNotAPlainNameIsNeverAFile) {
  SetRoots();
  Write(DataFolder() / "cdn" / "cc" / "ConfigCodeDynamicLoadAssetBundles" / "ConfigCodeDynamicLoadAssetBundles_size",
        ManifestBuilder().Bundle("config.ab", {4}).File());
  // Versions that would lead out of the folder, into a subfolder or to no name. Loading must still
  // work for each of them, only without a cached copy.
  for (const char* version : {"../escape", "a/b", "..", ""}) {
    HRX::Entrance::SetEntranceInfo("flag_debug", version);
    EXPECT_FALSE(ConfigCodeManifestFile()) << version;
    Run(Assets::Initialize(false, false, true, false));
    EXPECT_EQ(Bundles::GetBundleLocation("config.ab"), BundleLocationEnum::REMOTE_CONFIG_CODE_DYNAMIC) << version;
  }
  // Joined to the persistent folder, "../escape" would land in its parent, so that is where the
  // test looks.
  EXPECT_FALSE(std::filesystem::exists(platform::Paths::PersistentData().parent_path() / "escape"));
}

TEST_F(BundleManifestTest, FailedOrDamagedPullsLeaveTheManifestAndRaise) {
  SetRoots();
  Write(PackFolder() / "AssetBundles_size", ManifestBuilder().Bundle("pack.ab", {1}).File());
  // The pack manifest is there but nothing lies under the main root, so the web request fails.
  // Drive is used because Run would rethrow at once.
  auto missing = Assets::Initialize(true, false, false, false);
  Drive(missing);
  ASSERT_TRUE(missing.Failed());
  EXPECT_THROW(missing.Result(), platform::WebRequestError);
  // What was merged from the pack before the failure stays usable.
  EXPECT_EQ(Bundles::GetBundleLocation("pack.ab"), BundleLocationEnum::IN_PACK);

  // Now the request succeeds and the content is wrong: low byte first, the count is 0x09000000,
  // over 150 million records, with two bytes behind it. The error is therefore a different type
  // from the one above.
  Write(DataFolder() / "cdn" / "main" / "AssetBundles" / "AssetBundles_size", platform::Bytes{0, 0, 0, 9, 1, 2});
  auto damaged = Assets::Initialize(true, false, false, false);
  Drive(damaged);
  EXPECT_THROW(damaged.Result(), platform::FormatError);
  EXPECT_EQ(Bundles::GetBundleLocation("pack.ab"), BundleLocationEnum::IN_PACK);

  Assets::SetAssetRootPath("/");  // no content server: the main manifest is not asked for
  // Run rethrows failures, so reaching the end shows that no pull was attempted.
  Run(Assets::Initialize(true, false, false, false));
}

TEST_F(BundleManifestTest, ParsedAloneRecordsHaveNoLocationAndNoLoader) {
  // Parsed without Initialize, so nothing assigns a location. The bundle still counts as changed,
  // since it is not in the pack, but Load returns null.
  ASSERT_TRUE(Bundles::ParseBundleManifest(ManifestBuilder().Bundle("loose.ab", {1}).File()));
  EXPECT_EQ(Bundles::GetBundleLocation("loose.ab"), BundleLocationEnum::NONE);
  EXPECT_TRUE(Bundles::GetChangedList().Contains("loose.ab"));
  EXPECT_EQ(Bundles::Load("loose.ab"), nullptr);
}

}  // namespace

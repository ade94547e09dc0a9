#include "platform/assets/asset_package.h"

#include <gtest/gtest.h>

#include "platform/assets/archive.h"
#include "platform/assets/template.h"
#include "platform/io/files.h"
#include "support/client_test.h"

namespace {

using namespace platform;

class AssetPackageTest : public hrx::test::ClientTest {
 protected:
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
      AssetStore::ReleaseImmediate(&asset);
    }
    ASSERT_TRUE(WriteFileAtomic(folder_ / name, writer.Finish()));
  }
  void WriteManifest(const std::string& text) {
    ASSERT_TRUE(WriteFileAtomic(folder_ / "package.manifest",
                                std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
  }

  std::filesystem::path folder_;
};

std::string TextOf(const AssetHandle& handle) {
  auto* text = handle.AssetObjectAs<TextAsset>();
  return text ? text->Text() : "<none>";
}

TEST_F(AssetPackageTest, LoadsByPathFromTheFirstArchiveThatHoldsItIgnoringCase) {
  WriteArchive("a.ab", {{"Assets/Lua/main.lua.txt", "first"}});
  WriteArchive("b.ab", {{"Assets/Lua/main.lua.txt", "second"}, {"Assets/Lua/other.lua.txt", "other"}});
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
  EXPECT_EQ(package.OpenArchiveCount(), 1u);
  EXPECT_EQ(TextOf(one), "1") << "the held archive stays";
  EXPECT_EQ(TextOf(package.LoadAssetSync("two.txt")), "2") << "a closed archive opens again";
  one.Release();
  package.UnloadUnusedAssets();
  StepFrame();
  EXPECT_FALSE(one.IsValid());
}

TEST_F(AssetPackageTest, AMissingOrHostileManifestLeavesAnEmptyPackage) {
  auto& package = AssetPackages::Create("Games");
  EXPECT_FALSE(package.InitializeOffline()->Succeeded());
  EXPECT_FALSE(package.IsInitialized());
  WriteManifest("../../secrets.ab\n");
  EXPECT_FALSE(package.InitializeOffline()->Succeeded());
  EXPECT_FALSE(package.LoadAssetSync("anything").IsValid());
  WriteManifest("absent.ab\n");
  EXPECT_FALSE(package.InitializeOffline()->Succeeded());
}

TEST_F(AssetPackageTest, HandlesOutliveTheirPackageSafely) {
  WriteArchive("a.ab", {{"one.txt", "1"}});
  WriteManifest("a.ab\n");
  AssetHandle kept;
  {
    auto& package = AssetPackages::Create("Games");
    package.InitializeOffline();
    kept = package.LoadAssetSync("one.txt");
    AssetPackages::Destroy("Games");
  }
  EXPECT_FALSE(kept.IsValid());
  kept.Release();
  EXPECT_EQ(AssetPackages::Find("Games"), nullptr);
}

}  // namespace

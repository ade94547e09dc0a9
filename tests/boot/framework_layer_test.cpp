// The framework's resource manager and text catalogue loading from real archives through the asset-bundle layer.
#include <gtest/gtest.h>

#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot_fixture.h"
#include "framework/localization/localization_mgr.h"
#include "framework/resources/resource_mgr.h"

namespace {

using hrx::test::MakeArchive;
using hrx::test::ManifestBuilder;

// Entry names end in .txt while the tests ask for names such as "Config/rules.def", so a lookup
// only works if the resource manager adds the extension itself.
class FrameworkLayerTest : public hrx::test::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    const auto texts = MakeArchive("texts.ab", {}, {{"Assets/Res/i18n/en.tsv.txt", "key\ttext\nHello\tHi from the bundle\n"},
                                                     {"Config/rules.def.txt", "rule text"}});
    Write(PackFolder() / "texts.ab", texts);
    ManifestBuilder builder;
    builder.Bundle("texts.ab", texts).Name("Assets/Res/i18n/en.tsv.txt", "texts.ab").Name("Config/rules.def.txt",
                                                                                          "texts.ab");
    ASSERT_TRUE(AB::Bundles::ParseBundleManifest(builder.File()));
    // The manifest describes the bundle but the test decides where it lives: the archive was
    // written to the pack folder, so each record is marked IN_PACK to match.
    for (const auto& [name, data] : AB::Bundles::msData()->Datas) data->bundleLocation = AB::BundleLocationEnum::IN_PACK;
  }
};

TEST_F(FrameworkLayerTest, TextsLoadAndReleaseThroughTheBundles) {
  EXPECT_TRUE(HRX::ResourceMgr::Exists("Config/rules.def"));
  EXPECT_EQ(HRX::ResourceMgr::LoadText("Config/rules.def", false), "rule text");
  ASSERT_NE(AB::Assets::FindAsset("Config/rules.def.txt"), nullptr);
  // One load was made, so this one unload drops the record.
  HRX::ResourceMgr::UnloadText("Config/rules.def");
  EXPECT_EQ(AB::Assets::FindAsset("Config/rules.def.txt"), nullptr);
  // A missing text comes back as nullopt, not as an empty string, and must leave no record behind
  // that somebody would have to unload.
  EXPECT_EQ(HRX::ResourceMgr::LoadText("Config/none.def", true), std::nullopt);
  EXPECT_EQ(AB::Assets::FindAsset("Config/none.def.txt"), nullptr);

  HRX::Localization::LocalizationMgr::Init("Res/i18n/", false);
  EXPECT_EQ(HRX::Localization::LocalizationMgr::Get("Hello"), "Hi from the bundle");
  EXPECT_EQ(AB::Assets::FindAsset("Assets/Res/i18n/en.tsv.txt"), nullptr);  // the table file was let go
}

TEST_F(FrameworkLayerTest, AsynchronousTextCompletesInALaterFrame) {
  std::string text;
  // The callback writes to `text` by reference, so `text` has to outlive the frames stepped below.
  HRX::ResourceMgr::LoadResourceAsync<platform::TextAsset>(
      "Config/rules.def", [&](const std::string&, platform::Object* obj, platform::Component*, const std::any&) {
        if (obj) text = AB::TextAssetHelper::GetText(*obj);
      },
      true);
  EXPECT_EQ(text, "");
  // The bound of ten frames turns a load that never completes into a failed comparison instead of
  // an endless loop.
  for (int i = 0; i < 10 && text.empty(); ++i) StepFrame();
  EXPECT_EQ(text, "rule text");
}

}  // namespace

// Late-bound atlases served by the UI's atlas loader: from the bundles by the manifest's atlas table, from the
// atlases built into the app, or none; the loader's object made once when the first scene has loaded; and the
// safe-area variant shifting its test rectangle by the right-hand inset.
#include "ui/controls/ui_atlas_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/fake_asset_layer.h"
#include "platform/assets/archive.h"
#include "platform/assets/asset_codec.h"
#include "platform/assets/resources.h"
#include "platform/io/files.h"
#include "platform/render/display.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "ui/controls/ui_safe_area_choose_horde.h"

namespace hrx::test {
namespace {

using HRX::UI::UIAtlasLoader;
using platform::Sprite;
using platform::SpriteAtlas;
using platform::SpriteAtlasManager;

// Fixture for the loader tests. It builds on the shared content layer, whose atlas table, assets
// and load records each test fills or inspects, and adds a one-sprite atlas and a log of requested
// tags.
class AtlasLoaderTest : public HRX::test::ContentTest {
 protected:
  // The atlas holds a single 4 by 4 sprite called "dot", the name the late-bound sprites below ask
  // for.
  SpriteAtlas& PackedAtlas(const std::string& name) {
    auto& dot = platform::Texture::Create(4, 4);
    return SpriteAtlas::Pack(name, {{"dot", &dot}});
  }
  // Every request seen, beside the loader.
  void Count() {
    // This handler only records the tag and drops the callback, so it never answers a request. It
    // captures the fixture and is valid only while the test runs.
    SpriteAtlasManager::AtlasRequested().Add(
        [this](const std::string& tag, const SpriteAtlasManager::AtlasCallback&) { asked.push_back(tag); });
  }
  std::vector<std::string> asked;
};

TEST_F(AtlasLoaderTest, TheFirstSceneMakesTheLoaderOnce) {
  // Nothing exists until a scene loads, so the object found below can only come from that load.
  EXPECT_EQ(UIAtlasLoader::instance(), nullptr);
  platform::Scene::Register("Empty", {});
  platform::Scene::Load("Empty");
  platform::SceneObject* made = UIAtlasLoader::instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Name(), "UIAtlasLoader");
  EXPECT_TRUE(made->IsPersistent());
  EXPECT_NE(made->GetComponent<UIAtlasLoader>(), nullptr);
  // A second load and a direct check both meet an existing loader. The same pointer and a single
  // subscription show that neither made another one.
  platform::Scene::Load("Empty");
  UIAtlasLoader::CheckInstance();
  EXPECT_EQ(UIAtlasLoader::instance(), made);
  EXPECT_EQ(SpriteAtlasManager::AtlasRequested().Count(), 1u);
}

TEST_F(AtlasLoaderTest, AtlasFromTheBundles) {
  SpriteAtlas& atlas = PackedAtlas("HudIcons");
  // The table leads from the tag to a path, and the asset is stored under that same path; the two
  // strings must agree for the tag to resolve.
  layer->atlasPaths["HudIcons"] = "UI/Atlas/HudIcons.spriteatlas";
  layer->Add("UI/Atlas/HudIcons.spriteatlas", atlas);
  Sprite& early = Sprite::CreateLateBound("HudIcons", "dot");
  StepFrame();  // nobody handles requests yet: the sprite waits, and is asked for again later
  EXPECT_TRUE(early.WaitsForAtlas());
  UIAtlasLoader::CheckInstance();
  // Added only now, so the unanswered request of the first frame is not in the log and the count
  // starts at the one the loader serves.
  Count();
  StepFrame();
  EXPECT_FALSE(early.WaitsForAtlas());
  EXPECT_EQ(early.GetTexture(), atlas.GetTexture());
  EXPECT_EQ(SpriteAtlasManager::Find("HudIcons"), &atlas);
  EXPECT_EQ(layer->ReferencesOf("UI/Atlas/HudIcons.spriteatlas"), 1);
  EXPECT_EQ(asked, std::vector<std::string>{"HudIcons"});
  Sprite::CreateLateBound("HudIcons", "dot");
  StepFrame();
  EXPECT_EQ(asked.size(), 1u) << "a bound atlas is not asked for again";
}

// The atlas is packed as "Loading" but stored as "LoadingAtlas", and the sprite asks by the stored
// name. The bundle table gets no entry for it.
TEST_F(AtlasLoaderTest, AtlasBuiltIntoTheApp) {
  SpriteAtlas& packed = PackedAtlas("Loading");
  platform::ArchiveWriter writer("builtin");
  // The atlas refers to its texture and sprites, so they go into the archive too, each under its
  // reference path.
  writer.Add(*packed.GetTexture(), platform::AssetRefPath(packed.GetTexture()));
  for (const auto& sprite : packed.Sprites()) writer.Add(*sprite, platform::AssetRefPath(sprite.Get()));
  writer.Add(packed, "UI/Atlas/LoadingAtlas");
  ASSERT_TRUE(platform::WriteFileAtomic(
      platform::Paths::ReadOnlyData() / "Resources" / std::string(platform::Resources::kBuiltInArchive),
      writer.Finish()));
  UIAtlasLoader::CheckInstance();
  Sprite& sprite = Sprite::CreateLateBound("LoadingAtlas", "dot");
  StepFrame();
  // Stops the test here if binding failed, since the lookup's result is dereferenced below.
  ASSERT_FALSE(sprite.WaitsForAtlas());
  EXPECT_NE(SpriteAtlasManager::Find("LoadingAtlas"), &packed);  // the app's own copy
  EXPECT_EQ(sprite.GetTexture(), SpriteAtlasManager::Find("LoadingAtlas")->GetTexture());
  EXPECT_TRUE(layer->records.empty()) << "the bundles were not loaded from";
}

TEST_F(AtlasLoaderTest, UnknownTagsAnswerNone) {
  UIAtlasLoader::CheckInstance();
  auto* loader = UIAtlasLoader::instance()->GetComponent<UIAtlasLoader>();
  int calls = 0;
  // Starts as a real atlas, so the null seen afterwards proves that the callback ran and passed
  // null.
  SpriteAtlas* answered = &PackedAtlas("x");
  loader->RequestAtlas("Nowhere", [&](SpriteAtlas* atlas) {
    ++calls;
    answered = atlas;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(answered, nullptr);
  // A sprite of that tag is asked for once and stays blank.
  Count();
  Sprite& sprite = Sprite::CreateLateBound("Nowhere", "dot");
  // Several frames give a repeated request the chance to show up in the log.
  StepFrames(3);
  EXPECT_TRUE(sprite.WaitsForAtlas());
  EXPECT_EQ(asked, std::vector<std::string>{"Nowhere"});
  // An inactive loader answers nothing.
  UIAtlasLoader::instance()->SetActive(false);
  // Two handlers were subscribed, the loader's and the log's; deactivating the loader leaves the
  // log's.
  EXPECT_EQ(SpriteAtlasManager::AtlasRequested().Count(), 1u);
}

TEST_F(AtlasLoaderTest, SafeAreaVariantShiftsItsTestRectByTheRightInset) {
  platform::Screen::SetSize(1000, 500);
  auto& canvas = platform::CreateCanvas("Canvas");
  auto& panelObject = platform::SceneObject::CreateUi("Safe", &canvas.Transform());
  auto& test =
      static_cast<platform::UiRect&>(platform::SceneObject::CreateUi("Test", &panelObject.Transform()).Transform());
  // An offset other than zero, so the zero expected below shows that the refresh wrote the
  // position.
  test.SetAnchoredPosition({33, 44});
  auto& panel = panelObject.AddComponent<HRX::UI::UISafeAreaChooseHorde>();
  panel.rectTest = &test;
  panel.Refresh();
  EXPECT_EQ(test.AnchoredPosition(), platform::Vector2(0, 0)) << "no notch on the desktop";

  platform::SafeArea::Simulate(platform::Rect{40, 20, 900, 460});  // notches on both sides, bars above and below
  // No refresh by hand here: the panel picks up the changed area during the frame.
  StepFrame();
  // The area ends at 40 + 900 = 940 of 1000 pixels, which leaves 60 on the right. The anchors are
  // the same edges as fractions: 20 / 500 = 0.04 and 480 / 500 = 0.96 vertically.
  EXPECT_EQ(test.AnchoredPosition(), platform::Vector2(60, 0));
  const auto& rect = static_cast<const platform::UiRect&>(panelObject.Transform());
  EXPECT_EQ(rect.AnchorMin(), platform::Vector2(0.04f, 0.04f));
  EXPECT_EQ(rect.AnchorMax(), platform::Vector2(0.94f, 0.96f));
  panel.conformX = false;
  panel.Refresh();
  EXPECT_EQ(test.AnchoredPosition(), platform::Vector2(0, 0)) << "not fitted sideways: no band on the right";
  // With the sideways fit off, the panel keeps the full screen width instead of the simulated 900,
  // hence the inset of 0.
  EXPECT_EQ(panel.LastSafeArea().width, 1000);
  // The simulated area is set globally rather than on the panel, so it is withdrawn before the
  // test ends.
  platform::SafeArea::Simulate(std::nullopt);
  EXPECT_EQ(platform::SafeArea::Get().width, 1000);
}

}  // namespace
}  // namespace hrx::test

/*
 * Checks how ResourceMgr delivers pictures to Image and RawImage components and to callbacks. The
 * fixture puts one texture, one sprite cut from it and three templates into a fake asset layer,
 * and the tests load them by path. Loads with a false last argument are checked at once; the
 * others are checked after two frames, when their result must have arrived.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_asset_layer.h"
#include "framework/resources/resource_mgr.h"
#include "platform/assets/template.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"

namespace HRX {
namespace {

class PictureLoadsTest : public test::ContentTest {
 protected:
  // The base SetUp runs first because the Add calls below need the layer. The sprite covers 16x8
  // of the 64x32 texture, so a result's size tells whether it came from the sprite or from the
  // whole texture.
  void SetUp() override {
    ContentTest::SetUp();
    texture = &platform::Texture::Create(64, 32);
    layer->Add("UI/tex.png", *texture);
    sprite = &platform::Sprite::Create(*texture, {0, 0, 16, 8});
    layer->Add("UI/sprite.png", *sprite);
    rendererTemplate = &Prefab("UI/renderer.prefab", "platform::SpriteRenderer", "sprite", *sprite);
    imageTemplate = &Prefab("UI/image.prefab", "platform::Image", "sprite", *sprite);
    rawTemplate = &Prefab("UI/raw.prefab", "platform::RawImage", "texture", *texture);
  }

  // A template whose root carries one component with an asset field.
  platform::Template& Prefab(const std::string& path, const char* type, const char* field, platform::Object& asset) {
    auto& prefab = platform::AssetStore::Make<platform::Template>(path);
    platform::TemplateNode root;
    root.name = "Root";
    platform::TemplateValue value;
    value.kind = platform::TemplateValue::Kind::kAsset;
    // The value does not hold the asset itself but a key, such as "UI/image.prefab.asset". The
    // same key must appear in SetAssetRefs below, which ties it to the real object.
    value.assetPath = path + ".asset";
    root.components.push_back({type, {{field, value}}});
    prefab.SetNodes({root});
    prefab.SetAssetRefs({{path + ".asset", platform::Handle<platform::Object>(&asset)}});
    layer->Add(path, prefab);
    return prefab;
  }

  platform::Image& NewImage() {
    auto& object = platform::SceneObject::CreateUi("Image");
    // An odd size of 5x5 that matches no asset, so a test can see whether a load resized the
    // image.
    static_cast<platform::UiRect&>(object.Transform()).SetSizeDelta({5, 5});
    return object.AddComponent<platform::Image>();
  }

  platform::Texture* texture = nullptr;
  platform::Sprite* sprite = nullptr;
  platform::Template* rendererTemplate = nullptr;
  platform::Template* imageTemplate = nullptr;
  platform::Template* rawTemplate = nullptr;
};

TEST_F(PictureLoadsTest, ImagesFillNowOrLater) {
  platform::Image& now = NewImage();
  ResourceMgr::LoadImage(&now, "UI/sprite.png", false, false);
  EXPECT_EQ(now.sprite.Get(), sprite);

  platform::Image& later = NewImage();
  // The third argument asks for the picture's own size: the image goes from 5x5 to 16x8 once the
  // load completes. Leaving out the fourth argument makes the load a deferred one, hence the empty
  // sprite right after the call.
  ResourceMgr::LoadImage(&later, "UI/sprite.png", true);
  EXPECT_FALSE(later.sprite);
  StepFrames(2);
  EXPECT_EQ(later.sprite.Get(), sprite);
  EXPECT_EQ(static_cast<platform::UiRect&>(later.Transform()).Size(), platform::Vector2(16, 8));

  // Each texture load makes its own sprite over the whole texture.
  platform::Image& a = NewImage();
  platform::Image& b = NewImage();
  ResourceMgr::LoadImage(&a, "UI/tex.png", false, false);
  ResourceMgr::LoadImage(&b, "UI/tex.png", false, false);
  ASSERT_TRUE(a.sprite && b.sprite);
  EXPECT_NE(a.sprite.Get(), b.sprite.Get());
  // The width of 64 is the full texture, where the shared sprite would give 16.
  EXPECT_EQ(a.sprite->Area().width, 64);
  EXPECT_EQ(a.sprite->GetTexture(), texture);

  // Templates lend the sprite of their renderer or image; a missing asset or a destroyed image sets nothing.
  platform::Image& fromTemplate = NewImage();
  ResourceMgr::LoadImage(&fromTemplate, "UI/image.prefab", false, false);
  EXPECT_EQ(fromTemplate.sprite.Get(), sprite);
  platform::Image& kept = NewImage();
  // The image starts with a sprite so that a load which cleared it on failure would be noticed.
  // The raw template does exist, but it carries a texture and no sprite, so it counts as a failure
  // too.
  kept.sprite = sprite;
  ResourceMgr::LoadImage(&kept, "UI/missing.png", false, false);
  ResourceMgr::LoadImage(&kept, "UI/raw.prefab", false, false);
  EXPECT_EQ(kept.sprite.Get(), sprite);
  platform::Image& gone = NewImage();
  ResourceMgr::LoadImage(&gone, "UI/sprite.png");
  // Destroyed while its load is still pending. The two frames let that load finish against an
  // image that is gone, and the test passes if nothing breaks.
  platform::SceneObject::Destroy(&gone.Owner());
  StepFrames(2);
  ResourceMgr::LoadImage(nullptr, "UI/sprite.png", false, false);
}

TEST_F(PictureLoadsTest, TheObjectIsActivatedOnlyForARenderersSprite) {
  struct Case {
    const char* path;
    bool activated;
  };
  const Case cases[] = {{"UI/renderer.prefab", true}, {"UI/image.prefab", false}, {"UI/sprite.png", false},
                        {"UI/tex.png", false}};
  for (const Case& c : cases) {
    auto& target = platform::SceneObject::Create("Target");
    // Starts inactive, so an active target afterwards can only be the work of the load.
    target.SetActive(false);
    platform::Image& image = NewImage();
    ResourceMgr::LoadImage(&target, &image, c.path, true, false);
    EXPECT_EQ(target.ActiveSelf(), c.activated) << c.path;
    ASSERT_TRUE(image.sprite) << c.path;
    // The expected size follows the sprite that was set: 64x32 for the plain texture, 16x8 for the
    // other three paths.
    EXPECT_EQ(static_cast<platform::UiRect&>(image.Transform()).SizeDelta(), image.sprite->Area().Size()) << c.path;
  }
}

TEST_F(PictureLoadsTest, RawImagesTakeTexturesOnly) {
  auto& object = platform::SceneObject::CreateUi("Raw");
  auto& raw = object.AddComponent<platform::RawImage>();
  ResourceMgr::LoadRawImage(&raw, "UI/sprite.png", true, false);
  EXPECT_FALSE(raw.texture);
  // The size was requested here as well, but a sprite is no texture for a raw image, so the rect
  // keeps its initial 100x100.
  EXPECT_EQ(static_cast<platform::UiRect&>(object.Transform()).SizeDelta(), platform::Vector2(100, 100));
  ResourceMgr::LoadRawImage(&raw, "UI/tex.png", true, false);
  EXPECT_EQ(raw.texture.Get(), texture);
  EXPECT_EQ(static_cast<platform::UiRect&>(object.Transform()).SizeDelta(), platform::Vector2(64, 32));
  // Emptied first, since the template lends the same texture and the check below would otherwise
  // pass without any load.
  raw.texture.Reset();
  ResourceMgr::LoadRawImage(&raw, "UI/raw.prefab");
  StepFrames(2);
  EXPECT_EQ(raw.texture.Get(), texture);
}

TEST_F(PictureLoadsTest, SpritesByCallbackOnlyWhenThereIsOne) {
  std::vector<platform::Object*> got;
  // The callback receives no component and no user data, because LoadSprite was called with
  // neither.
  auto record = [&](const std::string&, platform::Object* obj, platform::Component* com, const std::any& data) {
    EXPECT_EQ(com, nullptr);
    EXPECT_FALSE(data.has_value());
    got.push_back(obj);
  };
  for (const char* path : {"UI/sprite.png", "UI/renderer.prefab", "UI/missing.png", "UI/raw.prefab"}) {
    ResourceMgr::LoadSprite(path, record);
  }
  // Nothing may arrive during the calls themselves, not even for paths that can be resolved.
  EXPECT_TRUE(got.empty());
  StepFrames(2);
  // Four requests give two calls: the sprite and the renderer template deliver, while the missing
  // path and the raw template stay silent instead of reporting null.
  EXPECT_EQ(got, (std::vector<platform::Object*>{sprite, sprite}));
}

}  // namespace
}  // namespace HRX

// The resource manager over the archives that the packer made of the sample content, served by the local content
// server: texts, textures, sprites and screens by path, with the instance pool between loads.
#include <gtest/gtest.h>

#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "boot_fixture.h"
#include "drive_frames.h"
#include "framework/resources/resource_mgr.h"
#include "framework/root/entrance_mgr.h"
#include "platform/assets/archive_web_request.h"
#include "platform/io/files.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "support/service_process.h"

namespace {

// Every test starts its own content server process over the sample content, so no test depends on
// what another one loaded from it.
class ResourceContentTest : public hrx::test::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    HRX::EntranceMgr::CreateRoot();
    const std::filesystem::path content = HRX_SAMPLE_CONTENT;
    std::filesystem::copy(content / "data", platform::Paths::ReadOnlyData(), std::filesystem::copy_options::recursive);
    // Port 0 lets the system pick a free port, so the URLs below can be built only once the server
    // has reported its real one.
    server_ = std::make_unique<hrx::test::ServiceProcess>(
        "hrx_content_server", std::vector<std::string>{"--port", "0", "--root", (content / "cdn").string()});
    ASSERT_GT(server_->Port(), 0);
    AB::Assets::SetAssetRootPath(server_->Url("/dlc/android/1"));
    AB::Assets::SetDynamicAssetRootPath(server_->Url("/dynamic/android/1/"));
    auto init = AB::Assets::Initialize(true, true, false, false);
    // Initialization needs frames to advance, and the dynamic bundle has a readiness flag of its
    // own. Both must be true before the hash lookup below.
    ASSERT_TRUE(hrx::test::DriveFrames([&] { return init.IsDone() && AB::Bundles::IsDynamicBundleInitialized(); },
                                       [this] { StepFrame(); }));
    init.Result();
    // The loading screen's bundle comes from the content server, as the update step fetches it.
    auto fetch = platform::ArchiveWebRequest::Get(AB::Helper::GetDynamicABDataPath("LogoLoading.prefab.ab"),
                                                  AB::Bundles::GetHash128("LogoLoading.prefab.ab"));
    fetch->Wait();
    ASSERT_TRUE(fetch->Succeeded()) << fetch->ErrorText();
  }

  // Owned by the fixture, so the server outlives the test body and can still answer a load made
  // late in it.
  std::unique_ptr<hrx::test::ServiceProcess> server_;
};

TEST_F(ResourceContentTest, TextsTexturesAndSpritesByPath) {
  const std::optional<std::string> items = HRX::ResourceMgr::LoadText("Config/items.tsv", true);
  ASSERT_TRUE(items);
  EXPECT_NE(items->find("grass block"), std::string::npos);
  // The asset is held under the requested path with ".txt" added, so the lookup uses the longer
  // name.
  EXPECT_EQ(AB::Assets::FindAsset("Config/items.tsv.txt"), nullptr);  // released at once
  EXPECT_FALSE(HRX::ResourceMgr::LoadText("Config/none.tsv", true));

  platform::Texture* sky = HRX::ResourceMgr::LoadTexture("Palette/sky.png");
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->Height(), 32);
  platform::Sprite& sprite = HRX::ResourceMgr::LoadSprite("UI/sky.sprite");
  // Compares pointers: the sprite must refer to the texture already loaded by its own path, not to
  // a second copy.
  EXPECT_EQ(sprite.GetTexture(), sky);
  EXPECT_NE(&HRX::ResourceMgr::LoadSprite("UI/none.sprite"), &sprite);  // the default sprite
}

TEST_F(ResourceContentTest, ScreensAreClonedAndComeBackFromThePool) {
  platform::SceneObject* first = HRX::ResourceMgr::LoadGameObject("UI/NoticePanel.prefab");
  platform::SceneObject* second = HRX::ResourceMgr::LoadGameObject("UI/NoticePanel.prefab");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_NE(first->Transform().Find("Panel/Title"), nullptr);

  // The path given here must be the one used for loading, as the next load finds the pooled
  // instance by it.
  HRX::ResourceMgr::UnloadToPool("UI/NoticePanel.prefab", first);
  EXPECT_EQ(HRX::ResourceMgr::LoadGameObject("UI/NoticePanel.prefab"), first);

  platform::Object* later = nullptr;
  bool called = false;
  HRX::ResourceMgr::LoadGameObjectAsync(
      "UI/NoticePanel.prefab", [&](const std::string&, platform::Object* obj, platform::Component*, const std::any&) {
        called = true;
        later = obj;
      });
  // The callback must not run inside the call itself. The loop then allows it 20 frames, so a lost
  // callback fails the test instead of hanging it.
  EXPECT_FALSE(called);
  for (int i = 0; i < 20 && !called; ++i) StepFrame();
  ASSERT_TRUE(called);
  EXPECT_NE(dynamic_cast<platform::SceneObject*>(later), nullptr);
  // The pool is empty by now: first was taken out again above and second was never returned, so
  // the load has to make a third instance.
  EXPECT_NE(later, first);
  EXPECT_NE(later, second);
}

}  // namespace

// The sample logic's battle card as the client meets it: packed content from the local content server, the logic
// loaded by the hot-update loader, the map shown; the card stands beside the battle, its HUD buttons grey,
// dissolve and reset it, and every effect is drawn and kept as a screenshot.
#include <chrono>
#include <filesystem>
#include <thread>

#include "battle/card/card.h"
#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "boot/hot_update/hot_update_loader.h"
#include "boot_fixture.h"
#include "framework/threads/thread_mgr.h"
#include "map/game/map_mgr.h"
#include "map/view/camera/map_camera_mgr.h"
#include "net/channel/net_mgr.h"
#include "platform/assets/archive_web_request.h"
#include "platform/io/files.h"
#include "platform/render/camera.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/canvas.h"
#include "sample_content_test.h"
#include "toolkit/touch/event_trigger_listener.h"
#include "transport/tcp/iocp.h"

namespace {

namespace fs = std::filesystem;

class SampleCardTest : public hrx::test::SampleContentTest {
 protected:
  void LoadLogic() {
    UpdateContent();
    auto loader = RunLoader();
    ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
    loader.Result();
    ASSERT_TRUE(HRX::Map::MapMgr::IsLoaded());
  }

  War::Battle::Card* FindCard() {
    platform::SceneObject* stand = platform::SceneObject::Find("CardStand");
    if (!stand || stand->Transform().ChildCount() == 0) return nullptr;
    return stand->Transform().GetChild(0).Owner().GetComponent<War::Battle::Card>();
  }

  void Press(const char* button) {
    platform::SceneObject* game = platform::SceneObject::Find("Game");
    ASSERT_NE(game, nullptr);
    platform::Transform* found = game->Transform().Find(std::string("MapHud/CardButtons/") + button);
    ASSERT_NE(found, nullptr) << button;
    platform::PointerEventData click;
    found->Owner().GetComponent<HRX::EventTriggerListener>()->OnPointerClick(click);
    StepFrame();
  }

  // Draws a frame and reads the screen; the pixel under a world point of the card.
  platform::Color32 PixelAt(platform::Vector3 world) {
    platform::RenderPipeline::DrawNextFrameWhole();
    StepFrame();
    if (picture_) platform::AssetStore::Release(picture_);
    picture_ = &platform::ScreenCapture::CaptureAsTexture();
    const platform::Vector3 p = HRX::Map::MapMgr::MapCamera()->WorldToScreenPoint(world);
    return picture_->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  void Keep(const std::string& name) {
    if (picture_) {
      platform::WriteFileAtomic(fs::path(HRX_SCREENSHOT_DIR) / (name + ".png"), picture_->EncodeToPng());
    }
  }

  platform::Texture* picture_ = nullptr;
};

bool Greyish(platform::Color32 c) { return std::abs(c.r - c.g) < 14 && std::abs(c.g - c.b) < 18; }
bool Near(platform::Color32 a, platform::Color32 b) {
  return std::abs(a.r - b.r) <= 10 && std::abs(a.g - b.g) <= 10 && std::abs(a.b - b.b) <= 10;
}

TEST_F(SampleCardTest, TheCardStandsBesideTheBattleAndItsButtonsGreyDissolveAndResetIt) {
  LoadLogic();
  ASSERT_TRUE(StepUntil([&] { return FindCard() != nullptr; }));
  War::Battle::Card* card = FindCard();
  // Every kind of part, the package's ones reached by name; the window the logic added later is not a part.
  EXPECT_EQ(card->spriteMeshes.size(), 5u);
  EXPECT_EQ(card->combiners.size(), 1u);
  EXPECT_EQ(card->sprites.size(), 1u);
  EXPECT_EQ(card->skinnedMeshes.size(), 1u);
  EXPECT_EQ(card->particles.size(), 1u);
  for (const auto& mesh : card->meshes) EXPECT_NE(mesh->Owner().Name(), "Window");
  EXPECT_GE(card->GetSortingOrderRange(), 40) << "from the ground to the rune";

  // A close look: the camera low over the card, the HUD's canvases out of the way.
  const platform::Vector3 at = card->Transform().Position();
  HRX::Map::MapCameraMgr::MoveCameraToTargetInstantly(
      HRX::Map::MapMgr::CalculateCameraPositionFromLookAtPosition(at.x, at.z, 60, 0));
  StepFrames(5);
  platform::SceneObject* game = platform::SceneObject::Find("Game");
  ASSERT_NE(game, nullptr);
  std::vector<platform::SceneObject*> hidden;
  for (platform::Canvas* canvas : game->GetComponentsInChildren<platform::Canvas>(false)) {
    hidden.push_back(&canvas->Owner());
  }
  for (platform::SceneObject* o : hidden) o->SetActive(false);

  platform::Transform* torso = card->Transform().Find("Torso");
  ASSERT_NE(torso, nullptr);
  const platform::Vector3 chest = torso->TransformPoint({-0.18f, 0.15f, 0});  // the tunic beside its trim
  const platform::Color32 plain = PixelAt(chest);
  Keep("card_plain");
  EXPECT_GT(plain.b, plain.r + 40) << "the blue tunic";

  // The sword's tip rises past the frame: the window's stencil keeps it inside, so above the frame the tip's pixel
  // is the ground's beside it; unmasked, the blade shows there.
  platform::Transform* sword = card->Transform().Find("Sword");
  ASSERT_NE(sword, nullptr);
  const platform::Vector3 tip = sword->TransformPoint({0, 0.48f, 0});
  const platform::Vector3 beside = tip + card->Transform().Right() * 2.0f;
  const platform::Color32 masked = PixelAt(tip);
  EXPECT_TRUE(Near(masked, PixelAt(beside))) << "masked";
  card->SetupStencil(3, 0);
  EXPECT_FALSE(Near(PixelAt(tip), PixelAt(beside))) << "unmasked";
  card->SetupStencil(3, static_cast<std::int32_t>(1u << card->Owner().Layer()));

  for (platform::SceneObject* o : hidden) o->SetActive(true);
  Press("Grey");
  for (platform::SceneObject* o : hidden) o->SetActive(false);
  EXPECT_TRUE(card->materials.begin()->second.front()->IsKeywordEnabled("GRAY_ON"));
  const platform::Color32 grey = PixelAt(chest);
  Keep("card_grey");
  EXPECT_TRUE(Greyish(grey)) << int(grey.r) << " " << int(grey.g) << " " << int(grey.b);

  for (platform::SceneObject* o : hidden) o->SetActive(true);
  Press("Reset");
  Press("Dissolve");
  StepFrames(40);  // 0.8 s of the 1.6 s burn
  for (platform::SceneObject* o : hidden) o->SetActive(false);
  platform::Material* first = card->materials.begin()->second.front().Get();
  EXPECT_FALSE(first->IsKeywordEnabled("GRAY_ON"));
  EXPECT_TRUE(first->IsKeywordEnabled("DISSOLVE_ON"));
  EXPECT_GT(first->GetFloat("_SliceAmount"), 0.3f);
  PixelAt(chest);
  Keep("card_dissolve");

  for (platform::SceneObject* o : hidden) o->SetActive(true);
  Press("Reset");
  EXPECT_EQ(first->GetFloat("_SliceAmount"), 0);
  EXPECT_EQ(card->resetFlag, 0);
  card->MarkResetting(War::Battle::CardResetting::CardColor);
  card->SetSpriteColor({1, 0.45f, 0.35f, 1}, War::Battle::Card::kAllLayers);
  for (platform::SceneObject* o : hidden) o->SetActive(false);
  const platform::Color32 tinted = PixelAt(chest);
  Keep("card_colour");
  EXPECT_LT(tinted.b, plain.b - 40) << "the tint takes the blue out";

  card->SetSpriteAlpha(0.35f, War::Battle::Card::kAllLayers);
  PixelAt(chest);
  Keep("card_alpha");
  card->Reset();
  const platform::Color32 back = PixelAt(chest);
  EXPECT_TRUE(Near(back, plain)) << "reset: as it was";
  if (picture_) platform::AssetStore::Release(picture_);
}

}  // namespace

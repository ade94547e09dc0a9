/*
 * Supplies the bridge game's side of the shared tutorial template: it instantiates the template's
 * classes for BridgeTutorialVariant, registers them and the asset codec, and answers the variant's
 * queries for camera, cursor and grid point. The queries look up their manager on every call and
 * keep nothing, so they follow managers that come and go.
 */
#include "minigames/bridge/tutorial/tutorial.h"

#include "minigames/bridge/editor/bar_creator_ui_mgr.h"
#include "minigames/bridge/game/camera_mgr.h"
#include "minigames/bridge/game/later.h"
#include "minigames/toolkit/bridge/described_asset_codec.h"

HRX_TUTORIAL_INSTANTIATE(RaruzaDevi::QoVedeRedodu::BridgeTutorialVariant);
// Explicit instantiations must stand in a namespace that encloses the template, so these come
// before the bridge namespace opens.
template class mq::MiniGameCommon::TutorialModule_FingerT<RaruzaDevi::QoVedeRedodu::BridgeTutorialVariant>;

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(TutorialStep);
HRX_REGISTER(TutorialSo);
HRX_REGISTER(Tutorial);
HRX_REGISTER(TutorialModule);
HRX_REGISTER(TutorialModule_Arrow);
HRX_REGISTER(TutorialModule_Finger);
HRX_REGISTER(TutorialModule_Highlighter);
HRX_REGISTER(TutorialModule_Popup);
HRX_REGISTER(TutorialMgr);

namespace {
// Initialized for its side effect, the registration; nothing reads the value.
[[maybe_unused]] const bool gCodec = mq::MiniGameCommon::RegisterTutorialSoCodec<BridgeTutorialVariant>(
    QoVedeRedodu::ZelG::EncodeDescribedAsset, QoVedeRedodu::ZelG::DecodeDescribedAsset);
}  // namespace
HRX_REGISTER(CameraTest);

platform::Camera* BridgeTutorialVariant::MainCamera() {
  auto* camera = OptionalMgr<CameraMgr>();
  if (camera && camera->camMain) return camera->camMain.Get();
  return platform::Camera::Main();
}

std::optional<platform::Vector2> BridgeTutorialVariant::CursorPoint() {
  auto* creator = OptionalMgr<UI::BarCreatorUIMgr>();
  // An empty result, not a zero vector, since (0, 0) is itself a screen point.
  if (!creator) return std::nullopt;
  return creator->cursorPos;
}

std::optional<platform::Vector3> BridgeTutorialVariant::GridPointWorld() {
  auto* creator = OptionalMgr<UI::BarCreatorUIMgr>();
  // No editor and no current end point both end as null here.
  GridPoint* end = creator ? creator->curEndPoint.Get() : nullptr;
  if (!end) return std::nullopt;
  return end->Transform().Position();
}

void CameraTest::Describe(platform::Type<CameraTest>& type) {
  type.Field("cam", &CameraTest::cam)
      .Field("tar", &CameraTest::tar)
      .Field("tar2", &CameraTest::tar2)
      .Field("worldPos", &CameraTest::worldPos)
      .Field("targetScreenPos", &CameraTest::targetScreenPos)
      .Field("uv", &CameraTest::uv)
      .Field("worldPos2", &CameraTest::worldPos2);
}

void CameraTest::OnLateFrame() {
  platform::Camera* camera = cam.Get();
  platform::Transform* target = tar.Get();
  if (!camera || !target) return;
  worldPos = target->Position();
  targetScreenPos = camera->WorldToScreenPoint(worldPos);
  uv = camera->WorldToViewportPoint(worldPos);
  // A uv.x of 0.5 becomes 0.6; y and z pass unchanged. worldPos2 is recorded even without tar2.
  worldPos2 = camera->ViewportToWorldPoint({uv.x + 0.1f, uv.y, uv.z});
  if (platform::Transform* placed = tar2.Get()) placed->SetPosition(worldPos2);
}

}  // namespace RaruzaDevi::QoVedeRedodu

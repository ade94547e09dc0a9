/*
 * Instantiates the shared tutorial for this game's variant, registers its classes and its asset
 * codec, and picks the camera it works with.
 */
#include "minigames/arcade/zevo/tutorial.h"

#include "minigames/toolkit/bridge/described_asset_codec.h"

HRX_TUTORIAL_INSTANTIATE(RaruzaDevi::Zevo::ZevoTutorialVariant);

namespace RaruzaDevi::Zevo {

HRX_REGISTER(TutorialStep);
HRX_REGISTER(TutorialSo);
HRX_REGISTER(Tutorial);
HRX_REGISTER(TutorialModule);
HRX_REGISTER(TutorialModule_Arrow);
HRX_REGISTER(TutorialModule_Highlighter);
HRX_REGISTER(TutorialModule_Popup);
HRX_REGISTER(TutorialMgr);

namespace {
[[maybe_unused]] const bool gCodec = mq::MiniGameCommon::RegisterTutorialSoCodec<ZevoTutorialVariant>(
    QoVedeRedodu::ZelG::EncodeDescribedAsset, QoVedeRedodu::ZelG::DecodeDescribedAsset);
}  // namespace

// The root's answer is returned as it is; the engine's camera stands in only when there is no
// root.
platform::Camera* ZevoTutorialVariant::MainCamera() {
  if (auto* root = ZelG::ZelGame::Instance()) return root->mainCam();
  return platform::Camera::Main();
}

}  // namespace RaruzaDevi::Zevo

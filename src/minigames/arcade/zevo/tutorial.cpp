#include "minigames/arcade/zevo/tutorial.h"

#include "minigames/toolkit/bridge/described_asset_codec.h"

namespace mq::MiniGameCommon {
template struct TutorialStepT<RaruzaDevi::Zevo::ZevoTutorialVariant>;
template class TutorialSoT<RaruzaDevi::Zevo::ZevoTutorialVariant>;
template class TutorialT<RaruzaDevi::Zevo::ZevoTutorialVariant>;
template class TutorialModule_ArrowT<RaruzaDevi::Zevo::ZevoTutorialVariant>;
template class TutorialModule_HighlighterT<RaruzaDevi::Zevo::ZevoTutorialVariant>;
template class TutorialModule_PopupT<RaruzaDevi::Zevo::ZevoTutorialVariant>;
template class TutorialMgrT<RaruzaDevi::Zevo::ZevoTutorialVariant>;
}  // namespace mq::MiniGameCommon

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
// The step asset travels as the record of its described fields, the form the toolkit keeps its own assets in.
[[maybe_unused]] const bool gCodec = [] {
  platform::AssetCodecs::Register(
      {std::string(TutorialSo::kTypeName), QoVedeRedodu::ZelG::EncodeDescribedAsset,
       [](platform::BinaryReader& reader, const std::string& path,
          const platform::AssetResolver& resolve) -> platform::Object& {
         auto made = std::make_unique<TutorialSo>();
         QoVedeRedodu::ZelG::DecodeDescribedAsset(*made, reader, resolve);
         return platform::AssetStore::Adopt(std::move(made), path);
       },
       [](platform::Object& asset) { platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset)); }});
  return true;
}();
}  // namespace

platform::Camera* ZevoTutorialVariant::MainCamera() {
  if (auto* root = ZelG::ZelGame::Instance()) return root->mainCam();
  return platform::Camera::Main();
}

}  // namespace RaruzaDevi::Zevo

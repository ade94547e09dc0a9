#include "minigames/arcade/zevo/tutorial.h"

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

platform::Camera* ZevoTutorialVariant::MainCamera() {
  if (auto* root = ZelG::ZelGame::Instance()) return root->mainCam();
  return platform::Camera::Main();
}

}  // namespace RaruzaDevi::Zevo

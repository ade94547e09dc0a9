// The bridge game's heads-up display: four material buttons with their price a metre, undo and clear-all, the start
// button, the help pop-up, the auto-connect and grid switches, the money spent against the level's budget, and
// during a run the load meter and a quit button. A small machine switches it between its drawing face and its run
// face as the game flow fires "tRun" and "tEndRun". Also the widgets it is built from and the members' load line.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "minigames/bridge/editor/supports_mgr.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material_property_block.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/filled_image.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace RaruzaDevi::QoVedeRedodu::UI {

// Shows a caption for a while after a click or change, and plays the control's click feedback.
class PolyUICaption : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyUICaption, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::UI::PolyUICaption")

 public:
  static void Describe(platform::Type<PolyUICaption>& type);
  platform::Handle<platform::SceneObject> showTextRect;  // a fading group holding a caption
  platform::Handle<platform::Image> bg1, bg2, fg, img;
  float waitTime = 1;

  // Only while active: the caption at full opacity, hidden again after two thirds of `waitTime`.
  void ShowTextForAWhile();
  void HideText();

 protected:
  void OnDisable() override { HideText(); }

 private:
  platform::Task<void> HideAfter(float seconds);
  std::uint64_t shown_ = 0;  // each showing's number; a later one cancels the hide of an earlier
};

class PolyUIBtn : public PolyUICaption {
  HRX_OBJECT(PolyUIBtn, PolyUICaption, "RaruzaDevi::QoVedeRedodu::UI::PolyUIBtn")

 public:
  static void Describe(platform::Type<PolyUIBtn>& type);
  std::string soundFx;
  platform::Handle<platform::Button> btn;
  platform::Handle<platform::Text> extraInfoText;

  platform::Event<>& onClick() { return btn->onClick; }
  void PlaySoundFx();

 protected:
  void OnCreate() override;
};

class PolyUIToggle : public PolyUICaption {
  HRX_OBJECT(PolyUIToggle, PolyUICaption, "RaruzaDevi::QoVedeRedodu::UI::PolyUIToggle")

 public:
  static void Describe(platform::Type<PolyUIToggle>& type);
  std::string soundFxOn, soundFxOff;
  platform::Handle<platform::Toggle> toggle;
  platform::Handle<platform::Text> showText;

  bool isOn() const { return toggle && toggle->IsOn(); }
  void SetIsOn(bool on) {
    if (toggle) toggle->SetIsOn(on);
  }
  platform::Event<bool>& onValueChanged() { return toggle->onValueChanged; }
  void PlaySoundFx(bool on);

 protected:
  void OnCreate() override;
};

class PopUIView : public ZelG::ZelBehaviour {
  HRX_OBJECT(PopUIView, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::UI::PopUIView")

 public:
  static void Describe(platform::Type<PopUIView>& type);
  platform::Handle<platform::Button> bg, closeBtn, trueBtn, falseBtn;
  std::function<void()> trueFunc, falseFunc;

  void Show(std::function<void()> onTrue, std::function<void()> onFalse);
  void Close();
  void SetBg(platform::Button* backdrop);

 protected:
  void OnFirstFrame() override;

 private:
  void Run(bool answer);
  platform::Tween scale_;
  platform::Handle<platform::Button> hookedBg_;  // the backdrop that already closes this pop-up
};

// A member's load drawn as a two-point line a little in front of it.
class PressureBarView : public ZelG::ZelBehaviour {
  HRX_OBJECT(PressureBarView, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::UI::PressureBarView")

 public:
  static void Describe(platform::Type<PressureBarView>& type);
  static constexpr float kLift = 0.05f;
  platform::Handle<platform::LineRenderer> lineRenderer;
  std::unique_ptr<platform::MaterialPropertyBlock> matBlock;

  void SetPressure(platform::Vector3 from, platform::Vector3 to, bool isBroken, float maxLoadPercent);

 protected:
  void OnFirstFrame() override;
};

class PolyUIMgr : public ZelG::ZelBehaviourSingleton<PolyUIMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<PolyUIMgr>;
  HRX_OBJECT(PolyUIMgr, SingletonBase, "RaruzaDevi::QoVedeRedodu::UI::PolyUIMgr")

 public:
  static void Describe(platform::Type<PolyUIMgr>& type);
  using Fsm = ZelG::Fsm::NFsm<std::string, std::string>;
  static constexpr const char* lang_str1 = "自动链接";
  static constexpr const char* lang_str2 = "网格";
  static constexpr const char* lang_str13 = "开启";
  static constexpr const char* lang_str14 = "关闭";
  static constexpr const char* lang_str3 = "已用$:{0}";
  static constexpr const char* lang_str4 = "超出预算";
  static constexpr const char* lang_str5 = "预算$:{0}";
  static constexpr const char* lang_str6 = "开始";
  static constexpr float kQuitAfter = 1.5f;
  static constexpr float kMeterRate = 25;

  platform::Handle<platform::Sprite> buttonFg1, buttonFg2, toggleImg1, toggleImg2, toggleImg11, toggleImg22;
  platform::Handle<platform::Text> levelText;
  platform::Handle<platform::SceneObject> worldCanvas, worldCanvasOverlay, screenCanvas, overlayCanvas;
  platform::Handle<PolyUIBtn> roadBtn, woodBtn, steelBtn, ropeBtn;
  platform::Handle<PolyUIBtn> prestepBtn, clearAllBtn, StartBtn, descriptionBtn, inGameQuitBtn;
  platform::Handle<PolyUIToggle> autoConnectToggle, gridToggle;
  platform::Handle<platform::Text> budgetText, consumptionText;
  platform::Handle<platform::FilledImage> inGameMaxLoadBar, inGameMaxLoadBarMax;
  platform::Handle<platform::Text> inGameMaxLoadText;
  platform::Handle<platform::Button> popBg;
  platform::Handle<PopUIView> tutorialPop, deletePop;
  std::unique_ptr<Fsm> fsm;
  float targetMax = 0;
  platform::Handle<PolyUIBtn> lastBtn;

  std::string curState() const { return fsm ? fsm->State() : std::string(); }
  void InitFsm();
  void Init();
  void FireFsm(const std::string& trigger);
  void SetBtnStyle(PolyUIBtn* button);
  void OnClickSetCurPrefab(const std::shared_ptr<ZelG::ZelReferObject>& prefab);
  // The money display for a cost: spent and budget, green and "start" within the budget, red and over it.
  void ShowMoney(float cost);
  void OnStart();
  void OnClearAll();
  // The start button's caption.
  platform::Text* StartCaption() const;

 protected:
  void OnLateFrame() override;

 private:
  void SetUp();
  void EnterDraw();
  void EnterRun();
  void ShowLoadMeter(bool shown);
  void SetDrawControls(bool shown);
  void ApplyToggleLook(PolyUIToggle* toggle, bool on, const std::string& label, platform::Sprite* onPicture,
                       platform::Sprite* offPicture);
  void ApplySwitches();
  void ShowPrices();
  std::shared_ptr<ZelG::ZelReferObject> TemplateOf(const PolyUIBtn* button) const;
  platform::Task<void> ShowQuitLater();
};

}  // namespace RaruzaDevi::QoVedeRedodu::UI

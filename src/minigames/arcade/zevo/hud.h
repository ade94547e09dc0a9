// The hole-shot game's small managers around play: InputMgr turns the first press of the screen during preparation
// into the start of the run, UIMgr owns the canvases and the head-up display (the row of level-part slots, the
// current and next level numbers and a fading info line), and VibrationMgr is the haptics gate that drops requests
// while haptics are off or the frame rate is low and hands the rest to the host's haptics. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "minigames/toolkit/arcade/zel.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace RaruzaDevi::Zevo {

enum class HapticType {
  None = -1,
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8
};

class InputMgr : public ZelG::ZelBehaviourSingleton<InputMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<InputMgr>;
  HRX_OBJECT(InputMgr, SingletonBase, "RaruzaDevi::Zevo::InputMgr")

 public:
  static void Describe(platform::Type<InputMgr>& type);
  platform::Handle<platform::Camera> cam;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

// One slot of the part-progress row; its image marks the part as cleared.
class ZevoLevelPartSlotUI : public ZelG::ZelBehaviour {
  HRX_OBJECT(ZevoLevelPartSlotUI, ZelG::ZelBehaviour, "RaruzaDevi::Zevo::ZevoLevelPartSlotUI")

 public:
  static void Describe(platform::Type<ZevoLevelPartSlotUI>& type);
  platform::Handle<platform::Image> img;
};

class UIMgr : public ZelG::ZelBehaviourSingleton<UIMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<UIMgr>;
  HRX_OBJECT(UIMgr, SingletonBase, "RaruzaDevi::Zevo::UIMgr")

 public:
  static void Describe(platform::Type<UIMgr>& type);
  platform::Handle<platform::Canvas> worldCanvas, worldCanvasOverlay, screenCanvas, overlayCanvas;
  platform::Handle<platform::UiRect> worldCanvasUI3DParent, screenCanvasParent;
  std::vector<platform::Handle<ZevoLevelPartSlotUI>> slotUIs;
  platform::Handle<platform::Text> thisLevelIndexText, nextLevelIndexText;
  platform::Handle<platform::Text> popText;
  platform::Handle<platform::Button> helpBtn;  // starts the scene's tutorial
  platform::Tween t;

  static platform::Task<void> OnGameLoaded();
  static platform::Task<void> OnGameRun();
  void ShowUI(int thisLevel, int nextLevel, int maxPart, int curPart);
  void ShowInfo(const std::string& text, float duration, float fade);

 protected:
  void OnFirstFrame() override;

 private:
  void SetCameras();
  platform::SceneObject* Top() const;
};

class VibrationMgr : public ZelG::ZelBehaviourSingleton<VibrationMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<VibrationMgr>;
  HRX_OBJECT(VibrationMgr, SingletonBase, "RaruzaDevi::Zevo::VibrationMgr")

 public:
  static void Describe(platform::Type<VibrationMgr>& type);
  float minFps = 35;
  bool isOn = true;

  // Whether a request passes the gate now.
  bool Passes() const;
  void PlayPreset(HapticType type);
  void PlayEmphasis(float strength, float frequency);
  void PlayConstant(float strength, float frequency, float duration);
};

// Asks the game's VibrationMgr for the preset; nothing without one.
void Haptic(HapticType type);
// Plays a sound through the game's sound player for `duration` seconds; nothing without one.
void PlaySfx(const std::string& name, float duration = 2, float pitch = 1);

}  // namespace RaruzaDevi::Zevo

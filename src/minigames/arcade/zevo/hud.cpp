/*
 * Connects player input, on-screen progress and haptics to the rest of the game, finding the other
 * managers by type at the moment they are needed and mostly doing nothing when one is absent. A
 * press reaches ProgressMgr only while its state is "gamePre". The progress display starts hidden
 * and appears with the first ShowUI call, which the level makes as parts are cleared. Cameras
 * arrive late: work that needs the main camera is registered to run once the game root has
 * finished its asynchronous start.
 */
#include "minigames/arcade/zevo/hud.h"

#include "minigames/arcade/zevo/camera_mgr.h"
#include "minigames/arcade/zevo/config_mgr.h"
#include "minigames/arcade/zevo/progress_mgr.h"
#include "minigames/arcade/zevo/tutorial.h"
#include "minigames/base/switchers.h"
#include "platform/core/numbers.h"
#include "platform/input/input.h"

namespace RaruzaDevi::Zevo {

HRX_REGISTER(InputMgr);
HRX_REGISTER(ZevoLevelPartSlotUI);
HRX_REGISTER(UIMgr);
HRX_REGISTER(VibrationMgr);

namespace {
using Vibration = mq::MiniGameBase::MiniVibration;
}  // namespace

void Haptic(HapticType type) {
  if (auto* mgr = ZelG::ZelGame::GetMgr<VibrationMgr>()) mgr->PlayPreset(type);
}

void PlaySfx(const std::string& name, float duration, float pitch) {
  if (auto* sfx = ZelG::ZelGame::GetMgr<UI::ZevoSfxMgr>()) sfx->PlaySfxForAWhile(name, duration, pitch);
}

// ---- Input ----

void InputMgr::Describe(platform::Type<InputMgr>& type) { type.Field("cam", &InputMgr::cam); }

void InputMgr::OnFirstFrame() {
  platform::Handle<InputMgr> self(this);
  // The callback may run after this manager is gone, so it holds a handle and checks it instead of
  // capturing the raw pointer.
  ZelG::ZelGame::RegisterOnAsyncInited([self] {
    InputMgr* mgr = self.Get();
    auto* root = ZelG::ZelGame::Instance();
    if (mgr && root) mgr->cam = root->mainCam();
  });
}

void InputMgr::OnFrame() {
  // Covers a camera that was not there when the start-up callback ran, or that has since been
  // destroyed.
  if (!cam) {
    if (auto* root = ZelG::ZelGame::Instance()) cam = root->mainCam();
  }
  bool pressed = platform::Input::GetMouseButtonDown(0);
  // Touch is consulted only when the mouse button is neither newly pressed nor held, so a platform
  // that mirrors touches as mouse input does not report the same press twice. Only the first touch
  // counts, and only in the frame it begins.
  if (!pressed && !platform::Input::GetMouseButton(0) && platform::Input::TouchCount() > 0) {
    pressed = platform::Input::GetTouch(0).phase == platform::TouchPhase::kBegan;
  }
  if (!pressed) return;
  auto* progress = ZelG::ZelGame::GetMgr<ProgressMgr>();
  if (progress && progress->state() == "gamePre") progress->FireBeginRun();
}

// ---- HUD ----

void ZevoLevelPartSlotUI::Describe(platform::Type<ZevoLevelPartSlotUI>& type) {
  type.Field("img", &ZevoLevelPartSlotUI::img);
}

void UIMgr::Describe(platform::Type<UIMgr>& type) {
  type.Field("helpBtn", &UIMgr::helpBtn);
  type.Field("worldCanvas", &UIMgr::worldCanvas)
      .Field("worldCanvasOverlay", &UIMgr::worldCanvasOverlay)
      .Field("screenCanvas", &UIMgr::screenCanvas)
      .Field("overlayCanvas", &UIMgr::overlayCanvas)
      .Field("worldCanvasUI3DParent", &UIMgr::worldCanvasUI3DParent)
      .Field("screenCanvasParent", &UIMgr::screenCanvasParent)
      .Field("slotUIs", &UIMgr::slotUIs)
      .Field("thisLevelIndexText", &UIMgr::thisLevelIndexText)
      .Field("nextLevelIndexText", &UIMgr::nextLevelIndexText)
      .Field("popText", &UIMgr::popText);
}

platform::Task<void> UIMgr::OnGameLoaded() { co_await platform::NextFrame(); }
platform::Task<void> UIMgr::OnGameRun() { co_await platform::NextFrame(); }

platform::SceneObject* UIMgr::Top() const {
  if (!screenCanvas) return nullptr;
  platform::Transform* top = screenCanvas->Transform().Find("Top");
  return top ? &top->Owner() : nullptr;
}

void UIMgr::OnFirstFrame() {
  platform::Handle<UIMgr> self(this);
  if (platform::Button* help = helpBtn.Get()) {
    // The manager's surface waits switched off, so that it takes no presses from the game until it is asked for.
    help->onClick.Add([] {
      auto* tutorials = ZelG::ZelGame::GetMgr<TutorialMgr>();
      if (!tutorials) return;
      tutorials->Owner().SetActive(true);
      tutorials->BeginTutorial();
    });
  }
  ZelG::ZelGame::RegisterOnAsyncInited([self] {
    if (UIMgr* mgr = self.Get()) mgr->SetCameras();
  });
  // Top stays off until ShowUI switches it on, so no stale slots or numbers show before there is
  // progress to display.
  if (platform::SceneObject* top = Top()) top->SetActive(false);
  for (const auto& text : {thisLevelIndexText, nextLevelIndexText}) {
    if (platform::Transform* parent = text ? text->Transform().Parent() : nullptr) parent->Owner().SetActive(false);
  }
}

void UIMgr::SetCameras() {
  ZelG::ZelGame::GetMgr<CameraMgr>();
  auto* root = ZelG::ZelGame::Instance();
  // Without a game root the canvases are given a null camera.
  platform::Camera* cam = root ? root->mainCam() : nullptr;
  for (const auto& canvas : {worldCanvas, worldCanvasOverlay, screenCanvas, overlayCanvas}) {
    if (canvas) canvas->worldCamera = cam;
  }
}

// `maxPart` is the index of the last part, while `curPart` is the number of parts cleared. With
// maxPart 3 and curPart 2, slots 0 to 3 are shown, the images of slots 0 and 1 are on, and any
// further slots are switched off.
void UIMgr::ShowUI(int thisLevel, int nextLevel, int maxPart, int curPart) {
  if (platform::SceneObject* top = Top()) top->SetActive(true);
  for (std::size_t i = 0; i < slotUIs.size(); ++i) {
    ZevoLevelPartSlotUI* slot = slotUIs[i].Get();
    if (!slot) continue;
    const int at = static_cast<int>(i);
    slot->Owner().SetActive(at <= maxPart);
    if (slot->img) slot->img->SetEnabled(at < curPart);
  }
  if (platform::Text* text = thisLevelIndexText.Get()) {
    text->SetEnabled(thisLevel >= 0);
    text->SetText(std::to_string(thisLevel));
  }
  if (platform::Text* text = nextLevelIndexText.Get()) {
    auto* config = ZelG::ZelGame::GetMgr<ConfigMgr>();
    const int maxLevel = config ? config->maxLevel : 48;
    // With a maximum of 48, next level 48 still shows as a number and 49 shows as "Max". The
    // fallback repeats ConfigMgr's default.
    text->SetText(nextLevel > maxLevel ? std::string("Max") : std::to_string(nextLevel));
  }
}

void UIMgr::ShowInfo(const std::string& text, float duration, float fade) {
  platform::Text* label = popText.Get();
  if (!label) return;
  label->SetText(text);
  // The earlier sequence must stop first, or two sequences would write the same alpha.
  if (t) t.Kill();
  platform::Handle<platform::Text> held(label);
  const auto alphaTo = [held](float to, float seconds) {
    return platform::Tweens::To([held] { return held ? held->color.a : 0.0f; },
                                [held](float a) {
                                  if (held) held->color.a = a;
                                },
                                to, seconds, held);
  };
  label->color.a = 0;
  t = platform::Tweens::Sequence();
  t.Append(alphaTo(1, fade)).AppendInterval(duration).Append(alphaTo(0, fade));
}

// ---- Vibration ----

void VibrationMgr::Describe(platform::Type<VibrationMgr>& type) {
  type.Field("minFps", &VibrationMgr::minFps).Field("isOn", &VibrationMgr::isOn);
  type.Method("PlayPreset", [](VibrationMgr& self, std::span<const platform::Value> args) {
    // A call without arguments becomes preset -1, which is HapticType::None.
    self.PlayPreset(static_cast<HapticType>(args.empty() ? -1 : static_cast<int>(args[0].As<std::int64_t>())));
    return platform::Value();
  });
}

// The frame rate blocks a request only when it can be measured: without a game root or FpsMgr the
// request passes. The limit itself also passes, so with minFps 35 a rate of 35 goes through and 34
// is dropped.
bool VibrationMgr::Passes() const {
  if (!isOn) return false;
  ZelG::FpsMgr* fps = ZelG::ZelGame::Instance() ? ZelG::ZelGame::GetMgr<ZelG::FpsMgr>() : nullptr;
  return !(fps && static_cast<float>(fps->fps) < minFps);
}

void VibrationMgr::PlayPreset(HapticType type) {
  // The cast carries only the number across, so HapticType's values must stay equal to those of
  // the host's preset type.
  if (Passes()) Vibration::PlayPreset(static_cast<Vibration::PresetType>(type));
}

void VibrationMgr::PlayEmphasis(float strength, float frequency) {
  if (Passes()) Vibration::PlayEmphasis(strength, frequency);
}

void VibrationMgr::PlayConstant(float strength, float frequency, float duration) {
  // The host takes the duration first, unlike this method.
  if (Passes()) Vibration::PlayConstant(duration, strength, frequency);
}

}  // namespace RaruzaDevi::Zevo

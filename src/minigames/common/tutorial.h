// The step-by-step tutorial of the toolkit games, written once and made per game: a game gives a traits type TV with
// its toolkit's classes, the registered names of its copies and the switches where the games differ, and names the
// templates below for its TV in its own namespace.
//
//   TutorialStepT            one step: what it shows, where, the action it waits for and its callbacks
//   TutorialSoT              the step asset: the ordered steps
//   TutorialT                the tutorial on a level: walks the steps; level scripts derive from it
//   TutorialModuleT and its  the guidance: a spotlight highlight, an arrow, a numbered text popup and (with
//   four kinds               TV::kFinger) an animated finger, placed by viewport points through the main camera
//   TutorialMgrT             runs the current tutorial: recognises the player's gesture on its full-screen input
//                            surface with a small machine and matches it against the step's action
//
// TV::kBridge selects the bridge flavour (four-frame start, skip control, periodic refresh, press timer on the
// target, probes of the bar editor); without it the arcade flavour (start on request, hold timers of 0.3 s and
// 1.1 s, the press's total time to the step, modules placed in their parent's rectangle). Main thread only.
#pragma once

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/assets/asset.h"
#include "platform/assets/asset_codec.h"
#include "platform/async/task.h"
#include "platform/core/console.h"
#include "platform/core/text_format.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_geometry.h"

namespace mq::MiniGameCommon {

// The action a step waits for.
enum class TutorialActonTpe {
  Click = 0,
  DragBegin = 1,
  DragEnd = 2,
  DoubleClick = 3,
  PressBegin = 4,
  PressEnd = 5,
  Next = 6
};

// The bits of a step's module set, the same in both games (the arcade one has no finger).
namespace TutorialModuleBits {
constexpr int kHighlight = 1;
constexpr int kArrow = 2;
constexpr int kPopup = 4;
constexpr int kFinger = 8;
}  // namespace TutorialModuleBits

// One step of a default script: its action and its default text.
struct TutorialScriptLine {
  TutorialActonTpe action;
  const char* text;
};

namespace detail {
inline float Len(platform::Vector2 v) { return platform::Distance(v, platform::Vector2{0, 0}); }

// The fields where the two games' steps differ: the bridge step stands at a 3D world point and may be matched
// against the bar editor's positions; the arcade step stands at a world x, y.
struct BridgeStepFields {
  int textLangId = 0;  // kept with the step; nothing reads it
  bool useGridPoint = false;
  platform::Vector3 worldPos{0, 0, 0};
  std::function<void(float)> onActionPressing;  // the press timer, every frame of a held press on the target
  platform::Vector3 World() const { return worldPos; }
  void SetWorld(platform::Vector3 p) { worldPos = p; }
  std::function<void(float)>& Pressing() { return onActionPressing; }
};
struct ArcadeStepFields {
  platform::Vector2 position{0, 0};
  std::function<void(float)> onActionIng;  // the press's total time, every frame
  platform::Vector3 World() const { return {position.x, position.y, 0}; }
  void SetWorld(platform::Vector3 p) { position = {p.x, p.y}; }
  std::function<void(float)>& Pressing() { return onActionIng; }
};

// Calls a stored callback through a copy, so that a callback that rebinds its step runs to its end.
inline void RunCallback(const std::function<void()>& callback) {
  if (!callback) return;
  const auto copy = callback;
  copy();
}

// The camera a module's canvas is seen through: none for an overlay canvas, whose world units are screen pixels.
inline const platform::Camera* CanvasCameraOf(const platform::Transform& transform) {
  for (const platform::Transform* t = &transform; t; t = t->Parent()) {
    if (auto* canvas = t->Owner().GetComponent<platform::Canvas>(); canvas && canvas->IsRootCanvas()) {
      return canvas->EventCamera();
    }
  }
  return nullptr;
}

// A target's world position as the main camera sees it: a UI element of a screen canvas is taken at its place on
// the screen, at the depth of the world plane z = 0 in front of the camera.
inline platform::Vector3 WorldOfTarget(const platform::Transform& target, const platform::Camera* camera) {
  if (!camera || !dynamic_cast<const platform::UiRect*>(&target)) return target.Position();
  for (const platform::Transform* t = &target; t; t = t->Parent()) {
    auto* canvas = t->Owner().GetComponent<platform::Canvas>();
    if (!canvas || !canvas->IsRootCanvas()) continue;
    if (canvas->renderMode == platform::RenderMode::kWorldSpace) return target.Position();
    const platform::Vector2 screen = platform::WorldToScreenPoint(canvas->EventCamera(), target.Position());
    const float depth = std::abs(camera->Transform().Position().z);
    return camera->ScreenToWorldPoint({screen.x, screen.y, depth > 0 ? depth : 10.0f});
  }
  return target.Position();
}

// Places a module at a viewport point: a UI element in its parent's rectangle under the screen point, anything else
// at the camera's world point at the viewport depth.
inline void PlaceAtViewport(platform::Transform& transform, const platform::Camera* camera, platform::Vector3 uv) {
  const platform::Vector2 screen{uv.x * float(platform::Screen::Width()), uv.y * float(platform::Screen::Height())};
  if (auto* parent = dynamic_cast<platform::UiRect*>(transform.Parent())) {
    if (auto local = platform::ScreenPointToLocalPointInRectangle(*parent, screen, CanvasCameraOf(*parent))) {
      platform::Tweens::PlaceLocal(transform, {local->x, local->y, 0});
    }
    return;
  }
  if (camera) transform.SetPosition(camera->ViewportToWorldPoint(uv));
}

// The point a stand-off away from the target: from the nearer top corner through the target when the target lies
// near the centre, else from the target towards the centre.
inline platform::Vector2 StandOff(platform::Vector2 target, float distance) {
  const platform::Vector2 centre{0.5f, 0.5f};
  platform::Vector2 direction = centre - target;
  if (detail::Len(direction) < 0.25f) {
    const platform::Vector2 left{0, 1}, right{1, 1};
    const platform::Vector2 corner = detail::Len(target - left) <= detail::Len(target - right) ? left : right;
    direction = target - corner;
  }
  const float length = detail::Len(direction);
  direction = length > 0.00001f ? direction / length : platform::Vector2{0, 0};
  return target + direction * distance;
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------------------------
template <class TV>
struct TutorialStepT : public std::conditional_t<TV::kBridge, detail::BridgeStepFields, detail::ArcadeStepFields> {
  HRX_DESCRIBED(TutorialStepT, TV::kTutorialStep)

 public:
  using Fields = std::conditional_t<TV::kBridge, detail::BridgeStepFields, detail::ArcadeStepFields>;
  static void Describe(platform::Type<TutorialStepT>& type) {
    type.Field("module", &TutorialStepT::module).Field("textInfo", &TutorialStepT::textInfo);
    if constexpr (TV::kBridge) {
      type.Field("textLangId", static_cast<int TutorialStepT::*>(&Fields::textLangId));
      type.Field("useCursorPoint", &TutorialStepT::useCursorPoint);
      type.Field("useGridPoint", static_cast<bool TutorialStepT::*>(&Fields::useGridPoint));
    } else {
      type.Field("useCursorPoint", &TutorialStepT::useCursorPoint);
    }
    type.Field("actionType", &TutorialStepT::actionType).Field("target", &TutorialStepT::target);
    if constexpr (TV::kBridge) {
      type.Field("worldPos", static_cast<platform::Vector3 TutorialStepT::*>(&Fields::worldPos));
    } else {
      type.Field("position", static_cast<platform::Vector2 TutorialStepT::*>(&Fields::position));
    }
    type.Field("size", &TutorialStepT::size)
        .Field("power1", &TutorialStepT::power1)
        .Field("power2", &TutorialStepT::power2);
  }

  typename TV::ETutorialModule module = static_cast<typename TV::ETutorialModule>(7);
  std::string textInfo;
  bool useCursorPoint = false;  // the bridge matches the bar editor's cursor instead of the pointer
  TutorialActonTpe actionType = TutorialActonTpe::Click;
  platform::Handle<platform::Transform> target;
  float size = 0.05f;  // viewport units: match radius and the modules' stand-off
  float power1 = 0.7f;
  float power2 = 0.25f;
  std::function<void()> onActionDone;
  std::function<void()> onActionFail;

  bool Shows(int bit) const { return (static_cast<int>(module) & bit) != 0; }
  // Follows the target when there is one.
  void GetPosition() {
    if (platform::Transform* t = target.Get()) this->SetWorld(detail::WorldOfTarget(*t, TV::MainCamera()));
  }
  // Runs the done callback, then advances the game's manager (when there is one).
  void Complete();
  // Runs the fail callback; a missed drop goes back one step.
  void Fail();
};

// ---------------------------------------------------------------------------------------------------------------
template <class TV>
class TutorialSoT : public platform::Asset {
  HRX_OBJECT(TutorialSoT, platform::Asset, TV::kTutorialSo)

 public:
  using Step = TutorialStepT<TV>;
  static void Describe(platform::Type<TutorialSoT>& type) {
    if constexpr (TV::kBridge) type.Field("skipMapJson", &TutorialSoT::skipMapJson);
    type.Field("total", &TutorialSoT::total).Field("tutorialSteps", &TutorialSoT::tutorialSteps);
  }

  std::string skipMapJson;  // kept with the asset; nothing reads it
  int total = 1;
  std::vector<Step> tutorialSteps;

  Step* Item(int index) {
    if (index < 0 || index >= int(tutorialSteps.size())) return nullptr;
    return &tutorialSteps[std::size_t(index)];
  }

  // The editor's check after an edit: the bridge asset keeps what it holds; the arcade one, outside play, is cut or
  // padded to `total` steps, padding with copies of one new default step.
  void OnValidate(bool playing = false) {
    if constexpr (!TV::kBridge) {
      if (playing) return;
      const std::size_t wanted = std::size_t(std::max(total, 0));
      if (tutorialSteps.size() > wanted) tutorialSteps.resize(wanted);
      const Step pad;
      while (tutorialSteps.size() < wanted) tutorialSteps.push_back(pad);
    }
  }

  // The editor's fills of the game's two default scripts (bridge).
  void LevelOne() requires(TV::kBridge) { Fill(TV::kLevelOne); }
  void LevelTwo() requires(TV::kBridge) { Fill(TV::kLevelTwo); }

  // The editor's fill of a script: each step's action, and its default text where the step has none; `total` becomes
  // the script's length. Steps the asset does not hold are left out.
  template <std::size_t N>
  void Fill(const TutorialScriptLine (&script)[N]) {
    total = int(N);
    for (std::size_t i = 0; i < N && i < tutorialSteps.size(); ++i) {
      tutorialSteps[i].actionType = script[i].action;
      if (tutorialSteps[i].textInfo.empty()) tutorialSteps[i].textInfo = script[i].text;
    }
  }
};

// ---------------------------------------------------------------------------------------------------------------
template <class TV>
class TutorialMgrT;

template <class TV>
class TutorialT : public TV::Behaviour {
  HRX_OBJECT(TutorialT, typename TV::Behaviour, TV::kTutorial)

 public:
  using Step = TutorialStepT<TV>;
  using So = TutorialSoT<TV>;
  static void Describe(platform::Type<TutorialT>& type) {
    type.Field("tutorialSo", &TutorialT::tutorialSo).Field("currentStepIndex", &TutorialT::currentStepIndex);
  }

  platform::Handle<So> tutorialSo;
  int currentStepIndex = -1;

  // A level script calls the base first and then binds its steps.
  virtual void Init() { currentStepIndex = -1; }
  // Re-applies the level's HUD locks on every return to construction (bridge).
  virtual void OnBack() {}

  std::vector<Step>* tutorialSteps() const {
    So* so = tutorialSo.Get();
    return so ? &so->tutorialSteps : nullptr;
  }
  int Count() const {
    auto* steps = tutorialSteps();
    return steps ? int(steps->size()) : 0;
  }
  Step* Item(int index) const {
    So* so = tutorialSo.Get();
    return so ? so->Item(index) : nullptr;
  }
  Step* curStep() const { return Item(currentStepIndex); }
  bool Next() {
    const int count = Count();
    ++currentStepIndex;
    if (currentStepIndex >= count) {
      currentStepIndex = count - 1;
      return false;
    }
    return true;
  }
  bool Pre() {
    const int before = currentStepIndex;
    currentStepIndex = std::max(currentStepIndex - 1, 0);
    return currentStepIndex < before;
  }
  // The pointer event record of the manager's latest press.
  const platform::PointerEventData* evt() const;
};

// ---------------------------------------------------------------------------------------------------------------
template <class TV>
class TutorialModuleT : public TV::Behaviour {
  HRX_OBJECT(TutorialModuleT, typename TV::Behaviour, TV::kTutorialModule)

 public:
  virtual void Hide() { this->Owner().SetActive(false); }
  virtual void Show() { this->Owner().SetActive(true); }

 protected:
  // The camera the manager places the modules through.
  platform::Camera* Camera() const;
};

template <class TV>
class TutorialModule_ArrowT : public TutorialModuleT<TV> {
  HRX_OBJECT(TutorialModule_ArrowT, TutorialModuleT<TV>, TV::kArrow)

 public:
  static constexpr float kStandOff = 0.05f;
  static void Describe(platform::Type<TutorialModule_ArrowT>& type) {
    type.Field("animation", &TutorialModule_ArrowT::animation);
  }
  platform::Handle<platform::Animator> animation;

  void SetTarget(platform::Vector3 uvPos, float size) {
    const platform::Vector2 target{uvPos.x, uvPos.y};
    const platform::Vector2 at = detail::StandOff(target, size + kStandOff);
    detail::PlaceAtViewport(this->Transform(), this->Camera(), {at.x, at.y, uvPos.z});
    // The bridge arrow's up axis points from the target to the arrow, the arcade one's from the arrow to the target.
    platform::Vector2 up = TV::kBridge ? at - target : target - at;
    const float length = detail::Len(up);
    up = length > 0.00001f ? up / length : platform::Vector2{0, 0};
    const float degrees = std::atan2(-up.x, up.y) * 57.29578f;
    this->Transform().SetRotation(platform::Euler({0, 0, degrees}));
  }

 protected:
  void OnCreate() override {
    TutorialModuleT<TV>::OnCreate();
    if (!animation)
      animation = platform::Handle<platform::Animator>(this->Owner().template GetComponent<platform::Animator>());
  }
};

template <class TV>
class TutorialModule_FingerT : public TutorialModuleT<TV> {
  HRX_OBJECT(TutorialModule_FingerT, TutorialModuleT<TV>, TV::kFinger)

 public:
  static constexpr float kOffset = 0.05f;
  static constexpr float kRightEdge = 0.85f;
  static void Describe(platform::Type<TutorialModule_FingerT>& type) {
    type.Field("animation", &TutorialModule_FingerT::animation);
  }
  platform::Handle<platform::Animator> animation;
  platform::Tween moveTween;

  // The camera's world point a little right of and below the target (left of it near the right edge).
  platform::Vector3 GetPos(platform::Vector3 uvPos) const {
    platform::Vector3 uv = Offset(uvPos);
    const platform::Camera* camera = this->Camera();
    return camera ? camera->ViewportToWorldPoint(uv) : uv;
  }
  void SetTarget(platform::Vector3 uvPos) {
    moveTween.Kill();
    detail::PlaceAtViewport(this->Transform(), this->Camera(), Offset(uvPos));
    Mirror(uvPos.x > kRightEdge);
    Play("normal");
  }
  // Shows the drag from the first point to the second, again and again, until another target is set.
  platform::Tween SetTargetTo(platform::Vector3 uvPos1, platform::Vector3 uvPos2, float duration) {
    detail::PlaceAtViewport(this->Transform(), this->Camera(), Offset(uvPos1));
    moveTween.Kill();
    from_ = this->Transform().LocalPosition();
    detail::PlaceAtViewport(this->Transform(), this->Camera(), Offset(uvPos2));
    to_ = this->Transform().LocalPosition();
    duration_ = duration;
    Restart(++serial_);
    Play("drag");
    return moveTween;
  }

 protected:
  void OnCreate() override {
    TutorialModuleT<TV>::OnCreate();
    if (!animation)
      animation = platform::Handle<platform::Animator>(this->Owner().template GetComponent<platform::Animator>());
  }
  void OnDestroy() override {
    moveTween.Kill();
    TutorialModuleT<TV>::OnDestroy();
  }

 private:
  static platform::Vector3 Offset(platform::Vector3 uv) {
    return {uv.x > kRightEdge ? uv.x - kOffset : uv.x + kOffset, uv.y - kOffset, uv.z};
  }
  void Mirror(bool mirrored) {
    platform::Vector3 scale = this->Transform().LocalScale();
    scale.x = mirrored ? -std::abs(scale.x) : std::abs(scale.x);
    this->Transform().SetLocalScale(scale);
  }
  void Play(const char* state) {
    if (platform::Animator* animator = animation.Get(); animator && animator->HasState(state)) animator->Play(state);
  }
  // One pass of the move from the start; when it completes the next pass starts from the start again.
  void Restart(std::uint64_t serial) {
    platform::Tweens::PlaceLocal(this->Transform(), from_);
    const platform::Handle<TutorialModule_FingerT> self(this);
    moveTween = platform::Tweens::LocalMove(this->Transform(), to_, duration_).OnComplete([self, serial] {
      TutorialModule_FingerT* finger = self.Get();
      if (finger && finger->serial_ == serial) finger->Restart(serial);
    });
  }
  platform::Vector3 from_{0, 0, 0}, to_{0, 0, 0};
  float duration_ = 1;
  std::uint64_t serial_ = 0;
};

template <class TV>
class TutorialModule_HighlighterT : public TutorialModuleT<TV> {
  HRX_OBJECT(TutorialModule_HighlighterT, TutorialModuleT<TV>, TV::kHighlighter)

 public:
  static void Describe(platform::Type<TutorialModule_HighlighterT>& type) {
    type.Field("smoother", &TutorialModule_HighlighterT::smoother)
        .Field("img", &TutorialModule_HighlighterT::img)
        .Field("shaderSource", &TutorialModule_HighlighterT::shaderSource);
  }
  float smoother = 6;
  platform::Handle<platform::Image> img;
  // The fragment stage of the spotlight shader, registered under `kShaderName` when that name is not known yet.
  platform::Handle<platform::TextAsset> shaderSource;
  platform::Handle<platform::Material> mat;
  float targetX = 0.5f, targetY = 0.5f, targetSize = 0.05f, targetPower1 = 0.7f, targetPower2 = 0.25f;
  float curX = 0.5f, curY = 0.5f, curSize = 0.05f, curPower1 = 0.7f, curPower2 = 0.25f;

  void SetTarget(platform::Vector3 uvPos, float size, float pow1, float pow2) {
    targetX = uvPos.x;
    targetY = uvPos.y;
    targetSize = size;
    targetPower1 = pow1;
    targetPower2 = pow2;
  }

 protected:
  void OnCreate() override {
    TutorialModuleT<TV>::OnCreate();
    if (!img) img = platform::Handle<platform::Image>(this->Owner().template GetComponent<platform::Image>());
    platform::Image* image = img.Get();
    if (!image) return;
    platform::Material& copy = platform::Material::Copy(image->DrawMaterial());
    if (platform::Shader* shader = SpotlightShader()) copy.SetShader(*shader);
    mat = platform::Handle<platform::Material>(&copy);
    image->material = mat;
    curX = targetX = copy.GetFloat("_TargetPositionX");
    curY = targetY = copy.GetFloat("_TargetPositionY");
    curSize = targetSize = copy.GetFloat("_Size");
    curPower1 = targetPower1 = copy.GetFloat("_Power");
    curPower2 = targetPower2 = copy.GetFloat("_Power2");
  }
  void OnLateFrame() override {
    const float k = std::clamp(platform::Time::Delta() * smoother, 0.0f, 1.0f);
    curX += k * (targetX - curX);
    curY += k * (targetY - curY);
    curSize += k * (targetSize - curSize);
    curPower1 += k * (targetPower1 - curPower1);
    curPower2 += k * (targetPower2 - curPower2);
    if (platform::Material* m = mat.Get()) {
      m->SetFloat("_TargetPositionX", curX);
      m->SetFloat("_TargetPositionY", curY);
      m->SetFloat("_Size", curSize);
      m->SetFloat("_Power", curPower1);
      m->SetFloat("_Power2", curPower2);
    }
  }

 private:
  platform::Shader* SpotlightShader() const {
    if (platform::Shader* known = platform::Shader::Find(TV::kHighlightShader)) return known;
    const platform::TextAsset* text = shaderSource.Get();
    if (!text) return nullptr;
    return &platform::Shader::Register(
        std::string(TV::kHighlightShader), platform::Shader::CommonVertexSource(), text->Text(),
        {platform::BlendMode::kAlpha, platform::CullMode::kOff, false, false, platform::kTransparentQueue});
  }
};

template <class TV>
class TutorialModule_PopupT : public TutorialModuleT<TV> {
  HRX_OBJECT(TutorialModule_PopupT, TutorialModuleT<TV>, TV::kPopup)

 public:
  static constexpr float kStandOff = 0.15f;
  static void Describe(platform::Type<TutorialModule_PopupT>& type) {
    type.Field("canvasText", &TutorialModule_PopupT::canvasText);
  }
  platform::Handle<platform::Text> canvasText;

  void ShowText(platform::Vector3 uvPos, float size, const std::string& text) {
    const platform::Vector2 at = detail::StandOff({uvPos.x, uvPos.y}, size + kStandOff);
    detail::PlaceAtViewport(this->Transform(), this->Camera(), {at.x, at.y, uvPos.z});
    if (platform::Text* label = canvasText.Get()) label->text = text;
  }

 protected:
  void OnCreate() override {
    TutorialModuleT<TV>::OnCreate();
    if (!canvasText) {
      canvasText =
          platform::Handle<platform::Text>(this->Owner().template GetComponentInChildren<platform::Text>(true));
    }
  }
};

// ---------------------------------------------------------------------------------------------------------------
template <class TV>
class TutorialMgrT : public TV::template Singleton<TutorialMgrT<TV>>,
                     public platform::PointerDownHandler,
                     public platform::PointerUpHandler,
                     public platform::PointerClickHandler,
                     public platform::BeginDragHandler,
                     public platform::DragHandler,
                     public platform::EndDragHandler {
  using SingletonBase = typename TV::template Singleton<TutorialMgrT<TV>>;
  HRX_OBJECT(TutorialMgrT, SingletonBase, TV::kTutorialMgr)

 public:
  using Step = TutorialStepT<TV>;
  using Tutorial = TutorialT<TV>;
  using Arrow = TutorialModule_ArrowT<TV>;
  using Finger = TutorialModule_FingerT<TV>;
  using Highlighter = TutorialModule_HighlighterT<TV>;
  using Popup = TutorialModule_PopupT<TV>;
  using Fsm = typename TV::Fsm;
  using Game = typename TV::Game;
  static constexpr float kDoubleClickWindow = 0.35f;
  static constexpr float kPressAfter = TV::kBridge ? 0.25f : 0.3f;  // seconds in "down" before a held press
  static constexpr float kHoldLong = 1.1f;
  static constexpr float kPressStart = 0.35f;  // the bridge's press timer on entering "pressing"
  static constexpr float kRefresh = 0.25f;
  static constexpr int kStartFrames = 4;

  static void Describe(platform::Type<TutorialMgrT>& type) {
    type.Field("arrowModule", &TutorialMgrT::arrowModule)
        .Field("highlighterModule", &TutorialMgrT::highlighterModule)
        .Field("popupModule", &TutorialMgrT::popupModule);
    if constexpr (TV::kBridge) {
      type.Field("fingerModule", &TutorialMgrT::fingerModule).Field("skipBtn", &TutorialMgrT::skipBtn);
    }
    type.Field("curTutorial", &TutorialMgrT::curTutorial).Field("mainCam", &TutorialMgrT::mainCam);
    type.Method("curState",
                [](TutorialMgrT& self, std::span<const platform::Value>) { return platform::Value(self.curState()); });
    type.Method("OnBack", [](TutorialMgrT& self, std::span<const platform::Value>) {
      if (Tutorial* t = self.curTutorial.Get()) t->OnBack();
      return platform::Value();
    });
    if constexpr (!TV::kBridge) {
      type.Method("BeginTutorial", [](TutorialMgrT& self, std::span<const platform::Value>) {
        self.BeginTutorial();
        return platform::Value();
      });
    }
  }

  platform::Handle<Arrow> arrowModule;
  platform::Handle<Highlighter> highlighterModule;
  platform::Handle<Popup> popupModule;
  platform::Handle<Finger> fingerModule;
  platform::Handle<typename TV::SkipControl> skipBtn;
  platform::Handle<Tutorial> curTutorial;
  platform::Vector3 targetUvPos{0, 0, 0};
  float targetUvPosZ = 0;
  std::function<void()> onTutorialFinished;
  std::function<void()> onTutorialSkiped;
  float lastUpdateTime = 0;
  bool isFinished = false;
  int clickCount = 0;
  float clickTimer = 0;
  float timer = 0;
  float pressingTimer = 0;
  float totalTimer = 0;          // arcade: how long the current press has lasted
  float moveFromStartTimer = 0;  // arcade: the hold timer of "holding1"
  platform::Handle<platform::Camera> mainCam;
  platform::PointerEventData eventData;
  std::unique_ptr<Fsm> fsm;

  float size() const {
    const Step* step = CurStep();
    return step ? step->size : 0.05f;
  }
  float power1() const {
    const Step* step = CurStep();
    return step ? step->power1 : 0.7f;
  }
  float power2() const {
    const Step* step = CurStep();
    return step ? step->power2 : 0.25f;
  }
  std::string curState() const { return fsm ? fsm->State() : std::string(); }
  Step* CurStep() const {
    Tutorial* t = curTutorial.Get();
    return t ? t->curStep() : nullptr;
  }

  // Bridge: starts the current tutorial (the level script's Init, the skip control), and loads its first step four
  // frames later.
  void Init() {
    Tutorial* tutorial = curTutorial.Get();
    if (!tutorial) return;
    tutorial->Init();
    platform::Console::Info("Tutorial inited: " + std::string(ShortName(tutorial->GetType().name)) + " ");
    if constexpr (TV::kBridge) {
      if (auto* skip = skipBtn.Get()) {
        const platform::Handle<TutorialMgrT> self(this);
        TV::SkipClick(*skip).Add([self] {
          if (TutorialMgrT* mgr = self.Get()) mgr->Finished(true);
        });
        skip->Owner().SetActive(false);
      }
    }
    platform::Routines::Start(this, LoadFirstStepLater(), "LoadFirstStep");
  }

  // Arcade: starts the current tutorial and loads its first step at once. A control may call it in the same frame
  // that it switches the manager on, before its first frame, so the modules are looked up here too.
  void BeginTutorial() {
    Tutorial* tutorial = curTutorial.Get();
    if (!tutorial) return;
    TakeModules();
    tutorial->Init();
    platform::Console::Info("Tutorial inited: " + std::string(ShortName(tutorial->GetType().name)) + " ");
    if (!mainCam) mainCam = platform::Handle<platform::Camera>(TV::MainCamera());
    Next();
  }

  bool Next() {
    Tutorial* tutorial = curTutorial.Get();
    if (tutorial && tutorial->Next()) {
      Loaded();
      return true;
    }
    if constexpr (TV::kBridge) {
      Finished(false);
    } else {
      HideModules();
      this->Owner().SetActive(false);
      detail::RunCallback(onTutorialFinished);
      platform::Console::Info("Tutorial is finished");
    }
    return false;
  }

  bool Pre() {
    Tutorial* tutorial = curTutorial.Get();
    if (!tutorial || tutorial->currentStepIndex <= 0) return false;
    tutorial->Pre();
    Loaded();
    return true;
  }

  void Loaded() {
    Tutorial* tutorial = curTutorial.Get();
    Step* step = CurStep();
    if (!tutorial || !step) return;
    if constexpr (TV::kBridge) {
      platform::Console::Info(StepLine(*tutorial) + step->textInfo);
    }
    step->GetPosition();
    mainCam = platform::Handle<platform::Camera>(TV::MainCamera());
    if constexpr (TV::kBridge) {
      const platform::Camera* camera = mainCam.Get();
      const platform::Vector3 uv = camera ? camera->WorldToViewportPoint(step->World()) : platform::Vector3{0, 0, 0};
      targetUvPosZ = camera ? camera->WorldToViewportPoint(this->Transform().Position()).z : 0;
      targetUvPos = {uv.x, uv.y, targetUvPosZ};
    } else {
      const platform::Camera* camera = mainCam.Get();
      const platform::Vector3 world = step->World();
      const platform::Vector3 screen = camera ? camera->WorldToScreenPoint({world.x, world.y, 0}) : platform::Vector3{};
      targetUvPos = {screen.x / float(platform::Screen::Width()), screen.y / float(platform::Screen::Height()), 0};
    }
    ShowModules(*tutorial, *step);
    if constexpr (TV::kBridge) {
      if (Finger* finger = fingerModule.Get()) {
        if (step->Shows(TutorialModuleBits::kFinger)) {
          const Step* next = tutorial->Item(tutorial->currentStepIndex + 1);
          if (step->actionType == TutorialActonTpe::DragBegin && next && mainCam) {
            const platform::Vector3 to = mainCam->WorldToViewportPoint(next->World());
            finger->SetTargetTo(targetUvPos, {to.x, to.y, targetUvPosZ}, 1);
          } else {
            finger->SetTarget(targetUvPos);
          }
          finger->Show();
        } else {
          finger->Hide();
        }
      }
    }
  }

  // Bridge: ends the tutorial; a skip runs `onTutorialSkiped` before `onTutorialFinished`.
  void Finished(bool skip) {
    // A tutorial ended before its first step loaded (skipped at once) loads none.
    platform::Routines::Stop(this, "LoadFirstStep");
    HideModules();
    if constexpr (TV::kBridge) {
      if (Finger* finger = fingerModule.Get()) finger->Hide();
      if (auto* control = skipBtn.Get()) control->Owner().SetActive(false);
    }
    this->Owner().SetActive(false);
    if (skip) detail::RunCallback(onTutorialSkiped);
    detail::RunCallback(onTutorialFinished);
    platform::Console::Info("Tutorial is finished");
    isFinished = true;
  }

  void CompareCore(TutorialActonTpe t) {
    Tutorial* tutorial = curTutorial.Get();
    Step* step = CurStep();
    if (!tutorial || !step || t != step->actionType) return;
    if constexpr (!TV::kBridge) {
      if (!Game::Running()) return;
    }
    const platform::Vector2 probe = Probe(*step);
    const bool hit = CampareWucha(probe, {targetUvPos.x, targetUvPos.y}, step->size);
    const bool ok = t == TutorialActonTpe::Next || hit;
    if constexpr (TV::kBridge) platform::Console::Info(StepLine(*tutorial) + (ok ? "True" : "False"));
    if (ok) {
      step->Complete();
    } else {
      step->Fail();
    }
  }

  static bool CampareWucha(platform::Vector2 screenPos, platform::Vector2 uvPos, float wucha) {
    const platform::Vector2 uv{screenPos.x / float(platform::Screen::Width()),
                               screenPos.y / float(platform::Screen::Height())};
    return detail::Len(uv - uvPos) <= wucha;
  }

  void OnPointerDown(platform::PointerEventData& data) override {
    eventData = data;
    Fire("tClickDown");
    if constexpr (!TV::kBridge) totalTimer = 0;
  }
  void OnPointerUp(platform::PointerEventData& data) override {
    eventData.position = data.position;
    Fire("tClickUp");
    if constexpr (!TV::kBridge) totalTimer = 0;
  }
  void OnPointerClick(platform::PointerEventData&) override {}
  void OnBeginDrag(platform::PointerEventData& data) override {
    eventData.position = data.position;
    if constexpr (TV::kBridge) Fire("tDragBegin");
  }
  void OnDrag(platform::PointerEventData& data) override { eventData.position = data.position; }
  void OnEndDrag(platform::PointerEventData&) override {}

  // Fires the trigger when the state permits it; inside a transition, after it.
  void Fire(const std::string& trigger) {
    if (!fsm) return;
    queued_.push_back(trigger);
    if (firing_) return;
    firing_ = true;
    const platform::Handle<TutorialMgrT> self(this);
    while (self && !queued_.empty()) {
      const std::string next = queued_.front();
      queued_.pop_front();
      fsm->TryFire(next);
    }
    if (self) firing_ = false;
  }

 protected:
  void OnFirstFrame() override {
    SingletonBase::OnFirstFrame();
    TakeModules();
    MakeFsm();
    if constexpr (TV::kBridge) Game::RegisterOnAsyncInited(platform::Bind(this, &TutorialMgrT::Init));
  }

  void OnFrame() override {
    SingletonBase::OnFrame();
    if (!fsm) return;
    // The press's record follows its pointer while it is held.
    if (fsm->State() != "default") {
      if (const platform::PointerEventData* live = platform::EventSystem::Pointer(eventData.pointerId)) {
        eventData.position = live->position;
      }
    }
    const float dt = platform::Time::Delta();
    if constexpr (TV::kBridge) {
      const std::string state = fsm->State();
      if (state == "down") {
        timer += dt;
        if (timer > kPressAfter) {
          Fire("tPress");
          timer = 0;
          clickCount = 0;
        }
      } else if (state == "pressing") {
        if (Step* step = CurStep()) {
          if (CampareWucha(Probe(*step), {targetUvPos.x, targetUvPos.y}, step->size)) {
            pressingTimer += dt;
            if (pressingTimer > kHoldLong) {
              Fire("tHoldLong");
              pressingTimer = 0;
            }
            if (Step* now = CurStep(); now && now->Pressing()) {
              const auto pressing = now->Pressing();
              pressing(pressingTimer);
            }
          }
        }
      }
      CountDownClick(dt);
    } else {
      if (fsm->State() == "down") {
        timer += dt;
        if (timer > kPressAfter) {
          Fire("tHold1");
          timer = 0;
          clickCount = 0;
        }
      }
      CountDownClick(dt);
      if (fsm->State() == "holding1" && CampareWucha(eventData.position, {targetUvPos.x, targetUvPos.y}, size())) {
        moveFromStartTimer += dt;
        if (moveFromStartTimer > kHoldLong) {
          moveFromStartTimer = 0;
          Fire("tHold2");
        }
      }
      if (const std::string s = fsm->State(); s == "down" || s == "holding1" || s == "doubleDown") totalTimer += dt;
      if (Step* step = CurStep(); step && step->Pressing()) {
        const auto pressing = step->Pressing();
        pressing(totalTimer);
      }
    }
  }

  void OnLateFrame() override {
    SingletonBase::OnLateFrame();
    if constexpr (TV::kBridge) {
      const float now = float(platform::Time::SinceStart());
      if (now - lastUpdateTime < kRefresh) return;
      Tutorial* tutorial = curTutorial.Get();
      Step* step = CurStep();
      if (!tutorial || !step) return;
      lastUpdateTime = now;
      step->GetPosition();
      if (!mainCam) mainCam = platform::Handle<platform::Camera>(TV::MainCamera());
      if (const platform::Camera* camera = mainCam.Get()) {
        const platform::Vector3 uv = camera->WorldToViewportPoint(step->World());
        targetUvPos = {uv.x, uv.y, targetUvPosZ};
      }
      ShowModules(*tutorial, *step);
    }
  }

 private:
  static std::string_view ShortName(std::string_view name) {
    const auto at = name.rfind(':');
    return at == std::string_view::npos ? name : name.substr(at + 1);
  }
  static std::string StepLine(const Tutorial& tutorial) {
    return platform::Format("{0}/{1} : ", tutorial.currentStepIndex + 1, tutorial.Count());
  }

  platform::Task<void> LoadFirstStepLater() {
    for (int i = 0; i < kStartFrames; ++i) co_await platform::NextFrame();
    Next();
  }

  void CountDownClick(float dt) {
    if (clickCount != 1) return;
    if (clickTimer > 0) {
      clickTimer -= dt;
    } else {
      clickTimer = 0;
      clickCount = 0;
    }
  }

  // The probe in screen pixels: the bar editor's end point or cursor where the bridge step asks for it, else the
  // pointer.
  platform::Vector2 Probe(const Step& step) const {
    if constexpr (TV::kBridge) {
      if (step.useGridPoint) {
        if (auto world = TV::GridPointWorld(); world && mainCam) {
          const platform::Vector3 s = mainCam->WorldToScreenPoint(*world);
          return {s.x, s.y};
        }
        return eventData.position;
      }
      if (step.useCursorPoint) {
        if (auto cursor = TV::CursorPoint()) return *cursor;
      }
    }
    return eventData.position;
  }

  void HideModules() {
    if (Arrow* arrow = arrowModule.Get()) arrow->Hide();
    if (Highlighter* highlighter = highlighterModule.Get()) highlighter->Hide();
    if (Popup* popup = popupModule.Get()) popup->Hide();
  }

  void ShowModules(const Tutorial& tutorial, const Step& step) {
    if (Arrow* arrow = arrowModule.Get()) {
      if (step.Shows(TutorialModuleBits::kArrow)) {
        arrow->SetTarget(targetUvPos, step.size);
        arrow->Show();
      } else {
        arrow->Hide();
      }
    }
    if (Highlighter* highlighter = highlighterModule.Get()) {
      if (step.Shows(TutorialModuleBits::kHighlight)) {
        highlighter->Show();
        highlighter->SetTarget(targetUvPos, step.size, step.power1, step.power2);
      } else {
        highlighter->Hide();
      }
    }
    if (Popup* popup = popupModule.Get()) {
      if (step.Shows(TutorialModuleBits::kPopup)) {
        popup->Show();
        popup->ShowText(targetUvPos, step.size,
                        platform::Format("{0}.{1}", tutorial.currentStepIndex + 1, step.textInfo));
      } else {
        popup->Hide();
      }
    }
  }

  // Each module left unassigned is taken from a component on the manager's own object.
  void TakeModules() {
    if (!arrowModule) arrowModule = platform::Handle<Arrow>(this->Owner().template GetComponent<Arrow>());
    if (!highlighterModule) {
      highlighterModule = platform::Handle<Highlighter>(this->Owner().template GetComponent<Highlighter>());
    }
    if (!popupModule) popupModule = platform::Handle<Popup>(this->Owner().template GetComponent<Popup>());
    if constexpr (TV::kBridge) {
      if (!fingerModule) fingerModule = platform::Handle<Finger>(this->Owner().template GetComponent<Finger>());
    }
  }

  void MakeFsm() {
    if (fsm) return;
    fsm = std::make_unique<Fsm>("default");
    fsm->Configure("default").Permit("tClickDown", "down");
    if constexpr (TV::kBridge) {
      fsm->Configure("down")
          .Permit("tPress", "pressing")
          .Permit("tDragBegin", "dragging")
          .Permit("tClickUp", "default")
          .Permit("tClickDouble", "doubleDown");
      fsm->Configure("pressing")
          .Permit("tHoldLong", "move")
          .Permit("tClickUp", "default")
          .Permit("tDragBegin", "dragging");
      fsm->Configure("dragging").Permit("tHoldLong", "move").Permit("tClickUp", "dragEnd");
    } else {
      fsm->Configure("down")
          .Permit("tClickUp", "default")
          .Permit("tHold1", "holding1")
          .Permit("tClickDouble", "doubleDown");
      fsm->Configure("holding1").Permit("tClickUp", "dragEnd").Permit("tHold2", "move");
    }
    fsm->Configure("doubleDown").Permit("tNext", "default");
    fsm->Configure("dragEnd").Permit("tNext", "default");
    fsm->Configure("move").Permit("tClickUp", "moveEnd");
    fsm->Configure("moveEnd").Permit("tNext", "default");
    const platform::Handle<TutorialMgrT> self(this);
    fsm->OnTransitioned([self](const typename Fsm::Transition& t) {
      if (TutorialMgrT* mgr = self.Get()) mgr->OnTran(t.Source, t.Destination, t.Trigger);
    });
    fsm->Activate();
  }

  void LogTran(const std::string& source, const std::string& destination, const std::string& trigger) const {
    platform::Console::Info(
        source + " -> " + destination + "  t:" + trigger +
        platform::Format(" {0}", platform::Format("({0}, {1})", eventData.position.x, eventData.position.y)));
  }

  void OnTran(const std::string& source, const std::string& destination, const std::string& trigger) {
    if constexpr (TV::kBridge) LogTran(source, destination, trigger);
    const platform::Handle<TutorialMgrT> self(this);
    if (destination == "down") {
      timer = 0;
      if constexpr (TV::kBridge) pressingTimer = 0;
      clickTimer = kDoubleClickWindow;
      if (clickCount != 1) {
        clickCount = 1;
        CompareCore(TutorialActonTpe::Click);
        if (self) CompareCore(TutorialActonTpe::Next);
      } else {
        clickCount = 0;
        CompareCore(TutorialActonTpe::DoubleClick);
        if (self) Fire("tClickDouble");
      }
    } else if (destination == "doubleDown") {
      if constexpr (TV::kBridge) pressingTimer = 0;
      Fire("tNext");
    } else if (destination == "pressing") {
      pressingTimer = kPressStart;
    } else if (destination == "holding1") {
      moveFromStartTimer = 0;
      CompareCore(TutorialActonTpe::DragBegin);
    } else if (destination == "dragging") {
      CompareCore(TutorialActonTpe::DragBegin);
    } else if (destination == "move") {
      CompareCore(TutorialActonTpe::PressBegin);
    } else if (destination == "dragEnd") {
      CompareCore(TutorialActonTpe::DragEnd);
      if (self) Fire("tNext");
    } else if (destination == "moveEnd") {
      CompareCore(TutorialActonTpe::PressEnd);
      if (self) Fire("tNext");
    } else if (destination == "default") {
      timer = 0;
      if constexpr (TV::kBridge) pressingTimer = 0;
      if (!isFinished) {
        if (Step* step = CurStep()) step->Fail();
      }
    }
    if constexpr (!TV::kBridge) {
      if (self) LogTran(source, destination, trigger);
    }
  }

  std::deque<std::string> queued_;
  bool firing_ = false;
};

// ---------------------------------------------------------------------------------------------------------------
template <class TV>
void TutorialStepT<TV>::Complete() {
  detail::RunCallback(onActionDone);
  if (auto* mgr = TV::Game::template GetMgr<TutorialMgrT<TV>>()) mgr->Next();
}

template <class TV>
void TutorialStepT<TV>::Fail() {
  const TutorialActonTpe action = actionType;
  detail::RunCallback(onActionFail);
  if (action != TutorialActonTpe::DragEnd && action != TutorialActonTpe::PressEnd) return;
  if (auto* mgr = TV::Game::template GetMgr<TutorialMgrT<TV>>()) mgr->Pre();
}

template <class TV>
const platform::PointerEventData* TutorialT<TV>::evt() const {
  auto* mgr = TV::Game::template GetMgr<TutorialMgrT<TV>>();
  return mgr ? &mgr->eventData : nullptr;
}

template <class TV>
platform::Camera* TutorialModuleT<TV>::Camera() const {
  auto* mgr = TV::Game::template GetMgr<TutorialMgrT<TV>>();
  if (mgr && mgr->mainCam) return mgr->mainCam.Get();
  return TV::MainCamera();
}

// ---------------------------------------------------------------------------------------------------------------
// Registers the codec of one game's step asset: it travels as the record of its described fields, the form the
// game's toolkit keeps its own assets in, written and read by that toolkit's `encode` and `decode`.
template <class TV, class Encode, class Decode>
bool RegisterTutorialSoCodec(Encode encode, Decode decode) {
  using So = TutorialSoT<TV>;
  platform::AssetCodecs::Register(
      {std::string(So::kTypeName), encode,
       [decode](platform::BinaryReader& reader, const std::string& path,
                const platform::AssetResolver& resolve) -> platform::Object& {
         auto made = std::make_unique<So>();
         decode(*made, reader, resolve);
         return platform::AssetStore::Adopt(std::move(made), path);
       },
       [](platform::Object& asset) { platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset)); }});
  return true;
}

}  // namespace mq::MiniGameCommon

// Makes one game's copy of the classes that both games have (the finger is the bridge's alone); used once, at file
// scope, in the game's own source.
#define HRX_TUTORIAL_INSTANTIATE(TV)                                  \
  template struct mq::MiniGameCommon::TutorialStepT<TV>;              \
  template class mq::MiniGameCommon::TutorialSoT<TV>;                 \
  template class mq::MiniGameCommon::TutorialT<TV>;                   \
  template class mq::MiniGameCommon::TutorialModule_ArrowT<TV>;       \
  template class mq::MiniGameCommon::TutorialModule_HighlighterT<TV>; \
  template class mq::MiniGameCommon::TutorialModule_PopupT<TV>;       \
  template class mq::MiniGameCommon::TutorialMgrT<TV>

// The registered names of one game's copy, under the game's namespace `NS` (a string literal); used inside the
// game's traits type.
#define HRX_TUTORIAL_TYPE_NAMES(NS)                                                   \
  static constexpr std::string_view kTutorialStep = NS "::TutorialStep";              \
  static constexpr std::string_view kTutorialSo = NS "::TutorialSo";                  \
  static constexpr std::string_view kTutorial = NS "::Tutorial";                      \
  static constexpr std::string_view kTutorialModule = NS "::TutorialModule";          \
  static constexpr std::string_view kArrow = NS "::TutorialModule_Arrow";             \
  static constexpr std::string_view kFinger = NS "::TutorialModule_Finger";           \
  static constexpr std::string_view kHighlighter = NS "::TutorialModule_Highlighter"; \
  static constexpr std::string_view kPopup = NS "::TutorialModule_Popup";             \
  static constexpr std::string_view kTutorialMgr = NS "::TutorialMgr"

// The game's own names for its copy of the classes that both games have; used in the game's namespace.
#define HRX_TUTORIAL_ALIASES(TV)                                                          \
  using TutorialStep = mq::MiniGameCommon::TutorialStepT<TV>;                             \
  using TutorialSo = mq::MiniGameCommon::TutorialSoT<TV>;                                 \
  using Tutorial = mq::MiniGameCommon::TutorialT<TV>;                                     \
  using TutorialModule = mq::MiniGameCommon::TutorialModuleT<TV>;                         \
  using TutorialModule_Arrow = mq::MiniGameCommon::TutorialModule_ArrowT<TV>;             \
  using TutorialModule_Highlighter = mq::MiniGameCommon::TutorialModule_HighlighterT<TV>; \
  using TutorialModule_Popup = mq::MiniGameCommon::TutorialModule_PopupT<TV>;             \
  using TutorialMgr = mq::MiniGameCommon::TutorialMgrT<TV>

// The bridge game's copy of the toolkit games' tutorial: steps matched against the pointer, the bar editor's
// cursor or its current end point, a finger that shows the drags, a skip control, and guidance refreshed four times
// a second so that it follows targets that move. The level lessons derive from `Tutorial` (lessons.h). The game
// flow makes the manager from the tutorial module template and hands it the level's tutorial. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "minigames/bridge/editor/poly_ui_mgr.h"
#include "minigames/common/tutorial.h"
#include "minigames/toolkit/bridge/zel.h"

namespace RaruzaDevi::QoVedeRedodu {

using TutorialActonTpe = mq::MiniGameCommon::TutorialActonTpe;
enum class ETutorialModule { None = 0, Highlight = 1, Arrow = 2, Popup = 4, Finger = 8, All = 15 };

struct BridgeTutorialVariant {
  static constexpr bool kBridge = true;
  using ETutorialModule = QoVedeRedodu::ETutorialModule;
  using Behaviour = ZelG::ZelBehaviour;
  template <class T>
  using Singleton = ZelG::ZelBehaviourSingleton<T>;
  using Game = ZelG::ZelGame;
  using Fsm = ZelG::Fsm::NFsm<std::string, std::string>;
  using SkipControl = UI::PolyUIBtn;

  static platform::Event<>& SkipClick(SkipControl& control) { return control.onClick(); }
  // The game camera's main camera (CameraMgr.camMain).
  static platform::Camera* MainCamera();
  // The bar editor's cursor, in screen pixels; none without the editor.
  static std::optional<platform::Vector2> CursorPoint();
  // The world position of the bar editor's current end point; none without one.
  static std::optional<platform::Vector3> GridPointWorld();

  static constexpr mq::MiniGameCommon::TutorialScriptLine kLevelOne[] = {
      {TutorialActonTpe::Click, "点击按钮，选择道路材料"},
      {TutorialActonTpe::DragBegin, "从起点拖动道路材料"},
      {TutorialActonTpe::DragEnd, "在终点释放，放置道路"},
      {TutorialActonTpe::Click, "点击按钮，选择木头材料"},
      {TutorialActonTpe::DragBegin, "搭建结构,支撑道路"},
      {TutorialActonTpe::DragEnd, "搭建结构,支撑道路"},
      {TutorialActonTpe::Click, "运行游戏吧"},
  };
  static constexpr mq::MiniGameCommon::TutorialScriptLine kLevelTwo[] = {
      {TutorialActonTpe::Next, "浪费了太多材料，超出预算"},     {TutorialActonTpe::DoubleClick, "双击摧毁材料"},
      {TutorialActonTpe::PressBegin, "长按节点1秒后,开始拖动"}, {TutorialActonTpe::PressEnd, "在目标点释放"},
      {TutorialActonTpe::Click, "开启或关闭自动连接"},
  };

  static constexpr std::string_view kHighlightShader = "QoVedeRedodu/TutorialHighlight";
  HRX_TUTORIAL_TYPE_NAMES("RaruzaDevi::QoVedeRedodu");
};

HRX_TUTORIAL_ALIASES(BridgeTutorialVariant);
using TutorialModule_Finger = mq::MiniGameCommon::TutorialModule_FingerT<BridgeTutorialVariant>;

// A diagnostic of the camera's conversions: late in every frame it records `tar`'s world, screen and viewport
// points through `cam`, and places `tar2` at the world point of the viewport point moved 0.1 to the right.
class CameraTest : public ZelG::ZelBehaviour {
  HRX_OBJECT(CameraTest, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::CameraTest")

 public:
  static void Describe(platform::Type<CameraTest>& type);
  platform::Handle<platform::Camera> cam;
  platform::Handle<platform::Transform> tar, tar2;
  platform::Vector3 worldPos{0, 0, 0}, targetScreenPos{0, 0, 0}, uv{0, 0, 0}, worldPos2{0, 0, 0};

 protected:
  void OnLateFrame() override;
};

}  // namespace RaruzaDevi::QoVedeRedodu

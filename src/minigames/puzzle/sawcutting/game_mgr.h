// The saw-cutting game's root manager, on the root template: it reads the level table, builds a level (sky, map
// scene and fog, the boards at their anchors, some of them turned), makes the start polygon of each board, and runs
// the cut of a solved board: the finish show, the saw rig's approach and cut, the camera's moves, then the next
// board or the win. It keeps the player's polygon as grid point indices; the grid edits that very list. One live
// manager a run (a singleton that survives scene loads). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "minigames/puzzle/sawcutting/level_data.h"
#include "minigames/puzzle/sawcutting/singletons.h"
#include "platform/assets/template.h"
#include "platform/async/task.h"
#include "platform/audio/audio_source.h"
#include "platform/math/keyframe_curve.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/tween/tween.h"

namespace mq::VezevAziririve {

class LevelView;
class GridCtrl;
class StepCtrl;

// An HTML colour "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA"; nullopt for anything else.
std::optional<platform::Color> ParseHtmlColor(std::string_view text);

class GameMgr : public SingletonSceneBehaviorNoDestroy<GameMgr> {
  HRX_OBJECT(GameMgr, platform::Behaviour, "mq::VezevAziririve::GameMgr")

 public:
  static void Describe(platform::Type<GameMgr>& type);

  platform::Handle<platform::TextAsset> levelTextAsset;
  platform::Handle<LevelView> levelView;
  float delayTime = 2;  // seconds between a result and its report
  platform::Handle<platform::Camera> gameCamera;
  platform::Handle<platform::Camera> uiCamera;
  platform::Handle<platform::Template> uiPointPrefab;
  platform::Handle<platform::Template> uiLinePrefab;
  platform::Handle<platform::Template> scenePointPrefab;
  platform::Handle<platform::Template> sceneLinePrefab;
  platform::Handle<platform::Template> sceneSawPrefab;
  platform::Handle<platform::Template> stepLinePrefab;
  platform::Handle<GridCtrl> gridCtrl;
  float ratio = 65;  // user-interface units of the grid a world unit of the rig, times two
  std::vector<platform::Handle<platform::Transform>> bornPointList;
  platform::Color mainColor = platform::Color::White();
  platform::Color emissionColor = platform::Color::White();
  platform::Handle<platform::Material> commonMat;
  float changeTime = 2;
  float sawTime = 2;
  float cameraMoveTime = 0.5f;
  float cameraMoveValue = 20.5f;
  float insideMoveValue = 7.5f;
  float insideMoveTime = 0.5f;
  float insideBigScale = 2;
  float insideScaleTime = 0.5f;
  platform::KeyframeCurve scaleLine{{{0, 0, 1, 1}, {1, 1, 1, 1}}};
  platform::Handle<platform::Template> winFxObj;
  platform::Handle<platform::Template> disappearFxObj;
  std::vector<FogInfo> fogInfoList;
  platform::Handle<platform::AudioSource> audioSource;
  std::vector<platform::Handle<StepCtrl>> rotStepCtrlList;

  std::vector<platform::Handle<StepCtrl>> m_stepCtrlList;
  std::map<std::string, platform::Handle<platform::Template>> m_prefabDic;
  platform::Tween m_tweenDelay;
  std::vector<platform::Tween> m_twList;
  bool m_end = false;
  std::function<void()> m_callback;
  bool m_isBorn = false;
  bool m_isEnd = false;
  LevelStatic* m_levelStatic = nullptr;
  int m_index = 0;
  std::vector<int> m_initIndexList;
  std::map<std::string, platform::Handle<platform::SceneObject>> m_sceneDic;
  std::vector<std::string> m_sceneNameArray{"scenes_01", "scenes_02", "scenes_03"};
  platform::Vector3 m_cameraInitPos{};
  platform::Vector3 m_sawInitPos{};
  platform::Handle<platform::SceneObject> m_winFx;
  std::vector<std::string> m_stepNameList;
  platform::Handle<platform::Skybox> m_skybox;

  platform::Vector3 CameraLocalPos() const { return m_cameraInitPos; }

  // Starts a build; `callback` runs once the level is built. A reset build does nothing before the first is done.
  void SetInitStatus(std::function<void()> callback, bool isReset);
  // The rotated variant of that lower-case step name, or null.
  StepCtrl* GetTargetStepCtrl(const std::string& name) const;
  void BornStep();

  // The start polygon of board 0, published with its target.
  void InitPoint();
  // Fits the carried-over polygon to the current board's target length.
  void ResetPoint();
  bool CheckCanAddPoint(int checkIndex, int index1, int index2) const;
  std::optional<platform::Vector2> ScreenPointToLocalPointInRectangle(const platform::UiRect& rect,
                                                                      platform::Vector2 screenPoint) const;
  static float GetAngle(platform::Vector2 a, platform::Vector2 b);

  void AllPointFinish();
  void StartSaw();
  void EndSaw();
  void CheckFinish();
  void NextStep();
  void ResultSuccuss();
  void ResultFail();
  void StopGame();
  void StopSuccess();
  void KillTweens();
  void ResetGame();
  void ResetInfo();
  void SetCurStepLine(int index, platform::Vector3 position);
  void SetBgm();
  void HandTranPos(platform::Vector3 pos, platform::Vector3 targetPos);

  // The board being played, or null.
  StepCtrl* CurrentStep() const;
  // What kept the last build from starting, or empty.
  const std::string& BuildError() const { return buildError_; }

 private:
  void Init() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  platform::Task<void> Build(std::uint64_t serial);
  void OnStepTemplate(std::uint64_t serial, platform::Object* loaded);
  void Publish();
  bool ReadTable();

  std::uint64_t buildSerial_ = 0;
  std::string buildError_;
  bool tableRead_ = false;
};

}  // namespace mq::VezevAziririve

// The stick-figure puzzle in the scene: its entry, which the host finds by class name and drives through the
// mini-game contract, loading one template a level; the level with its record and countdown; the game root that the
// level makes for itself (camera, music, the spawned-objects root, the death effect); the screen with the countdown,
// the description and the level number; the pointer stroke that becomes the line's body; and the goal and death
// watchers on the level's objects. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "minigames/common/game_entry.h"
#include "minigames/common/singleton.h"
#include "minigames/puzzle/stickfigure/draw_line.h"
#include "minigames/puzzle/stickfigure/level_flow.h"
#include "minigames/puzzle/stickfigure/level_list.h"
#include "minigames/puzzle/stickfigure/save_data.h"
#include "platform/assets/template.h"
#include "platform/async/task.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace mq::KRTHuoChaiRen {

class mqKRTHuoChaiRenEnter : public MiniGameCommon::GameEntry {
  HRX_OBJECT(mqKRTHuoChaiRenEnter, MiniGameCommon::GameEntry, "mq::KRTHuoChaiRen::mqKRTHuoChaiRenEnter")

 public:
  static void Describe(platform::Type<mqKRTHuoChaiRenEnter>& type);
  static mqKRTHuoChaiRenEnter& Instance() { return MiniGameCommon::Singleton<mqKRTHuoChaiRenEnter>::Instance(); }
  static constexpr std::int32_t kFinishCode = 0;

  static std::string TemplatePath(std::int32_t levelId);

  platform::Handle<platform::SceneObject> _levelObject;
  std::int32_t NowLevelID = 1;

  void Open(int levelId, Loader loader, Messager messager) override;
  void Reset() override;
  void Fail() override;
  void Close() override;
  void Finish();

 private:
  friend class MiniGameCommon::Singleton<mqKRTHuoChaiRenEnter>;
  mqKRTHuoChaiRenEnter() = default;
  void OnLoaded(platform::Object* loaded, std::int32_t level);
};

// The level list: record n of the game is entry n - 1 of each column.
class LevelData : public platform::Behaviour {
  HRX_OBJECT(LevelData, platform::Behaviour, "mq::KRTHuoChaiRen::LevelData")

 public:
  static void Describe(platform::Type<LevelData>& type);

  struct LevelStruct {
    std::int32_t CountDown = 5;
    bool NextLevelOrOver = true;
    std::string LevelDescription = "关卡描述";
  };

  std::vector<std::int32_t> CountDown;
  std::vector<bool> NextLevelOrOver;
  std::vector<std::string> LevelDescription;

  std::size_t Count() const { return CountDown.size(); }
  // Record `index` (from 1); past the end the last record, logged as an error.
  LevelStruct GetLevelStruct(std::int32_t index) const;
};

class MainUI : public platform::Behaviour {
  HRX_OBJECT(MainUI, platform::Behaviour, "mq::KRTHuoChaiRen::MainUI")

 public:
  static void Describe(platform::Type<MainUI>& type);

  platform::Handle<platform::Text> CountDown;
  platform::Handle<platform::Text> LevelDescription;
  platform::Handle<platform::Text> LevelIndex;
  // The screen's buttons, bound when it first shows.
  platform::Handle<platform::Button> resetButton;
  platform::Handle<platform::Button> backButton;
  platform::Handle<platform::Button> lightButton;

  void BackToChooseUI();
  void Reset();

 private:
  void OnFirstFrame() override;
};

class MainManager : public platform::Behaviour {
  HRX_OBJECT(MainManager, platform::Behaviour, "mq::KRTHuoChaiRen::MainManager")

 public:
  static void Describe(platform::Type<MainManager>& type);
  static MainManager* Instance();
  static void ClearInstance();

  static constexpr float kCameraHeightScale = 2.56f;
  static constexpr float kCameraHeightOffset = 0.47f;
  static constexpr float kNearClip = -100;
  static constexpr float kBackHomeDelay = 0.5f;

  platform::Handle<platform::AudioSource> BGM;
  platform::Handle<platform::AudioSource> Effect;
  platform::Handle<platform::Camera> mainCamera;
  platform::Handle<platform::SceneObject> DeathGameObject;  // the template of the death effect, kept inactive
  platform::Handle<platform::SceneObject> deathEffect;
  platform::Handle<platform::SceneObject> GameRoot;
  platform::Handle<LevelData> Levels;
  platform::Handle<MainUI> mainUI;
  // The clips of the game.
  platform::Handle<platform::AudioClip> MainUIBGM;
  platform::Handle<platform::AudioClip> GameBGM;
  platform::Handle<platform::AudioClip> victoryBGM;
  platform::Handle<platform::AudioClip> FailedEffect;
  platform::Handle<platform::AudioClip> SucceedEffect;
  platform::Handle<platform::AudioClip> ClickEffect;
  platform::Color backgroundColor{0.94f, 0.93f, 0.89f, 1};  // what the game camera clears to
  platform::Handle<platform::Material> LightMaterial;
  bool bLight = false;
  bool LevelIsOver = false;
  bool GameStart = false;
  platform::Handle<platform::SceneObject> Line;

  void LevelStart();
  void Succeed();
  void Failed();
  void BackHome();
  void CloseLevel();
  void DestroyLine();
  void PlayClickAudio();
  void SpawnDeathEffect(platform::Vector3 position, float life);
  void PlayBgm(platform::AudioClip* clip);
  // The light switch: inverts the root's own flag (off in each new root) and stores it in the save file.
  void ChangeLight();
  // The save file's record, read once by each root on first use.
  DataManager& Data();

 private:
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;
  float backHomeIn_ = -1;
  std::unique_ptr<DataManager> data_;
  LightSwitch light_;
};

// The game's screens. Each button of a screen is bound when the screen first shows; every button also plays the
// click sound.
class StartUI : public platform::Behaviour {
  HRX_OBJECT(StartUI, platform::Behaviour, "mq::KRTHuoChaiRen::StartUI")

 public:
  static void Describe(platform::Type<StartUI>& type);
  platform::Handle<platform::Button> startButton;
  platform::Handle<platform::Button> chooseButton;
  void StartGame();
  void ChooseLevel();

 private:
  void OnFirstFrame() override;
};

// The level list: button i is child i of `levelRoot`, or a new copy of `levelItem` beside it when there is no such
// child yet, so the copies made once are reused each time the list shows.
class ChooseLevelUIView : public platform::Behaviour {
  HRX_OBJECT(ChooseLevelUIView, platform::Behaviour, "mq::KRTHuoChaiRen::ChooseLevelUIView")

 public:
  static void Describe(platform::Type<ChooseLevelUIView>& type);
  platform::Handle<platform::SceneObject> levelItem;  // the button template
  platform::Handle<platform::SceneObject> levelRoot;  // the buttons' parent
  platform::Handle<platform::Sprite> passed;          // what every button shows
  platform::Handle<platform::Button> backButton;
  ChooseLevelUI list;
  void BackToStart();

 private:
  void OnEnable() override;
  void OnFirstFrame() override;
  platform::SceneObject& ButtonObject(std::size_t index, platform::SceneObject& item);
  void ShowButton(platform::SceneObject& object, const LevelButton& button, std::size_t index);
};

// The end screens: opening one closes the level, so the countdown reports nothing after it.
class FailedUI : public platform::Behaviour {
  HRX_OBJECT(FailedUI, platform::Behaviour, "mq::KRTHuoChaiRen::FailedUI")

 public:
  static void Describe(platform::Type<FailedUI>& type);
  platform::Handle<platform::Button> tryAgainButton;
  platform::Handle<platform::Button> chooseButton;
  void TryAgain();
  void OpenChooseLevel();

 private:
  void OnEnable() override;
  void OnFirstFrame() override;
};

class SucceedUI : public platform::Behaviour {
  HRX_OBJECT(SucceedUI, platform::Behaviour, "mq::KRTHuoChaiRen::SucceedUI")

 public:
  static void Describe(platform::Type<SucceedUI>& type);
  platform::Handle<platform::Button> nextButton;
  platform::Handle<platform::Button> chooseButton;
  void NextLevel();
  void OpenChooseLevel();

 private:
  void OnEnable() override;
  void OnFirstFrame() override;
};

struct FunctionLibrary {
  // A frame-stepped routine: waits the seconds of game time, then runs the action once. Start it with an owner, so
  // that it ends with the owner.
  static platform::Task<> WaitSecondToDo(std::function<void()> action, float seconds);
};

// A glow: the renderer takes the root's light material and its own copy gets the colour.
class luminous : public platform::Behaviour {
  HRX_OBJECT(luminous, platform::Behaviour, "mq::KRTHuoChaiRen::luminous")

 public:
  static void Describe(platform::Type<luminous>& type) { type.Field("TargetColor", &luminous::TargetColor); }
  static constexpr const char* kColorProperty = "_MainColor";
  platform::Color TargetColor = platform::Color::White();

 private:
  void OnFirstFrame() override;
};

// On the root of each level template.
class Level : public platform::Behaviour {
  HRX_OBJECT(Level, platform::Behaviour, "mq::KRTHuoChaiRen::Level")

 public:
  static void Describe(platform::Type<Level>& type) { type.Field("Main", &Level::Main); }
  static Level* Current();

  platform::Handle<platform::Template> Main;
  LevelData::LevelStruct _levelStruct;
  std::int32_t levelId = 1;
  std::function<void()> ResetCallBack;

  void ResetLevel();
  LevelFlow* flow() { return flow_.get(); }
  void LevelStart();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

  std::unique_ptr<LevelFlow> flow_;
};

// The stroke: pointer input becomes the points of the current line, a 2D body held still until the level starts.
class DrawLineView : public platform::Behaviour {
  HRX_OBJECT(DrawLineView, platform::Behaviour, "mq::KRTHuoChaiRen::DrawLineView")

 public:
  static void Describe(platform::Type<DrawLineView>& type);

  // The line's template: its renderer's look and its body's kind and mass. Without one the line is made from the
  // colour, material and body kind below.
  platform::Handle<platform::Template> LinePrefab;
  float Distance = 324;  // the least squared spacing of points, in screen pixels squared (18 px)
  float width = 0.12f;   // world units
  std::int32_t maxIndex = 300;
  std::uint32_t blockMask = ~0u;  // the layers a stroke may not cross
  platform::Color lineColor{0.16f, 0.17f, 0.23f, 1};
  // How the line moves once the level starts: falling (dynamic) or holding its place (kinematic).
  std::int32_t bodyType = 0;
  platform::Handle<platform::Material> material;

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  void Sync();
  void GameStart();

  std::unique_ptr<DrawLine> draw_;
  std::unique_ptr<mq::KRTHuoChaiRen::Line> line_;
  std::int32_t shown_ = 0;
};

// A goal or a death: contacts of the listed objects (or of the line, with `includeLine`) with this object end the
// level.
class CollisionToEndView : public platform::Behaviour {
  HRX_OBJECT(CollisionToEndView, platform::Behaviour, "mq::KRTHuoChaiRen::CollisionToEndView")

 public:
  static void Describe(platform::Type<CollisionToEndView>& type);

  bool isOverOrNext = false;
  bool includeLine = false;
  std::vector<platform::Handle<platform::SceneObject>> Collisions;

  // A contact of the object now counts too.
  void AddCollision(platform::SceneObject& object);

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEnter2D(platform::Component& other) override { Touch(other.Owner()); }
  void OnCollisionEnter2D(const platform::Collision& c) override;
  void Touch(platform::SceneObject& other);

  std::unique_ptr<CollisionToEnd> watcher_;
};

}  // namespace mq::KRTHuoChaiRen

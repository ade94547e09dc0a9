// The police chase in the scene: its entry, which the host finds by class name and drives through the mini-game
// contract, assembling a level from the root template and a part template of ten boards; the root's LevelEnter with
// the host's actions; the level number and art theme; the end-of-level callbacks; the board's scene with its turn
// driver and traffic lights; the panel, the tip panel, the tutorial and the sound player. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "minigames/common/game_entry.h"
#include "minigames/common/singleton.h"
#include "minigames/puzzle/chase/board_view.h"
#include "minigames/puzzle/chase/chess_manager.h"
#include "minigames/puzzle/chase/guide.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace mq::VuUrgentPursuit {

class VuUrgentPursuitEnter : public MiniGameCommon::GameEntry, public IFTinyNet {
  HRX_OBJECT(VuUrgentPursuitEnter, MiniGameCommon::GameEntry, "mq::VuUrgentPursuit::VuUrgentPursuitEnter")

 public:
  static void Describe(platform::Type<VuUrgentPursuitEnter>& type);
  static VuUrgentPursuitEnter& Instance() { return MiniGameCommon::Singleton<VuUrgentPursuitEnter>::Instance(); }

  static constexpr const char* kRootPath = "raruzadevi/vuurgentpursuit/prefab/vuurgentpursuitroot.prefab";
  static constexpr std::int32_t kBoardsPerPart = 10;
  static inline float bgmVolume = 1;
  static inline float effectVolume = 1;

  std::string gameType = "308";
  MiniGameCommon::ActionTable btnLable;
  platform::Handle<platform::SceneObject> gameObj;

  // The part template of a level and the child of it that holds the level's board.
  static std::string PartPath(std::int32_t levelId);
  static std::int32_t BoardIndex(std::int32_t levelId);

  void Open(int levelId, Loader loader, Messager messager) override;
  void Reset() override;
  void Fail() override;
  void Close() override;
  void SetupNetAPI(IFTinyNet::Setter, IFTinyNet::Getter) override {}
  void Success();

 private:
  friend class MiniGameCommon::Singleton<VuUrgentPursuitEnter>;
  VuUrgentPursuitEnter() = default;

  void OnRoot(platform::Object* root);
  void OnPart(platform::Object* root, platform::Object* part);
};

// On the root: the host's actions and the background music.
class LevelEnter : public platform::Behaviour {
  HRX_OBJECT(LevelEnter, platform::Behaviour, "mq::VuUrgentPursuit::LevelEnter")

 public:
  static void Describe(platform::Type<LevelEnter>& type) { type.Field("ad", &LevelEnter::ad); }
  static LevelEnter* Instance();

  MiniGameCommon::ActionTable events;
  bool hasEvents = false;
  platform::Handle<platform::AudioSource> ad;

  void Init(std::int32_t levelId, const MiniGameCommon::ActionTable& table);
  // The entry is FINISH or NONE.
  static bool isGameOver();
  void OnWin();
  void OnFail();
  void OnReset();
  void OnClickRestBtn();
  void OnClose();

 private:
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;
  void Invoke(const std::string& name);
};

class LevelController : public platform::Behaviour {
  HRX_OBJECT(LevelController, platform::Behaviour, "mq::VuUrgentPursuit::LevelController")

 public:
  static void Describe(platform::Type<LevelController>& type) {
    type.Field("levelSprite", &LevelController::levelSprite);
  }
  static LevelController* Instance();

  std::int32_t CurrentLevelNum = 1;
  std::vector<std::int32_t> levelSprite;
  // The level's art theme, 0 or 1.
  std::int32_t Theme() const;

 private:
  void OnCreate() override;
  void OnDestroy() override;
};

class GameManager : public platform::Behaviour {
  HRX_OBJECT(GameManager, platform::Behaviour, "mq::VuUrgentPursuit::GameManager")

 public:
  static void Describe(platform::Type<GameManager>& type) {
    type.Field("FX_Success", &GameManager::FX_Success).Field("Canvas", &GameManager::Canvas);
  }
  static GameManager* Instance();

  platform::Handle<platform::SceneObject> FX_Success;
  platform::Handle<platform::Canvas> Canvas;
  std::vector<std::function<void()>> failCallBack;
  std::vector<std::function<void()>> successCallBack;

  void GameOver(bool success);

 private:
  void OnCreate() override;
  void OnDestroy() override;
};

// The scene's camera; the board's canvas is seen through it.
class CameraManager : public platform::Behaviour {
  HRX_OBJECT(CameraManager, platform::Behaviour, "mq::VuUrgentPursuit::CameraManager")

 public:
  static void Describe(platform::Type<CameraManager>& type) { type.Field("mainCam", &CameraManager::mainCam); }
  static CameraManager* Instance();
  platform::Handle<platform::Camera> mainCam;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;
};

class MusicManager : public platform::Behaviour {
  HRX_OBJECT(MusicManager, platform::Behaviour, "mq::VuUrgentPursuit::MusicManager")

 public:
  static void Describe(platform::Type<MusicManager>& type) { type.Field("clips", &MusicManager::clips); }
  static MusicManager* Instance();
  static constexpr float kVolumeCheck = 0.5f;  // seconds between readings of the host's sound setting

  std::vector<platform::Handle<platform::AudioClip>> clips;
  platform::Handle<platform::AudioSource> audio1;

  void PlayMusic(std::int32_t index);
  void StopMusic();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  float timer_ = 0;
};

class GamePanel : public platform::Behaviour {
  HRX_OBJECT(GamePanel, platform::Behaviour, "mq::VuUrgentPursuit::GamePanel")

 public:
  static void Describe(platform::Type<GamePanel>& type);
  static GamePanel* Instance();

  platform::Handle<platform::Text> txtLevel;
  platform::Handle<platform::Text> txtTitle;
  std::vector<platform::Handle<platform::Sprite>> sprites;       // police: 0 normal, 1 selected, 2 held
  std::vector<platform::Handle<platform::Sprite>> lightSprites;  // a light's off image, by theme
  platform::Handle<platform::SceneObject> failTip;

  void ShowFailTip();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;
};

class SpriteManager : public platform::Behaviour {
  HRX_OBJECT(SpriteManager, platform::Behaviour, "mq::VuUrgentPursuit::SpriteManager")

 public:
  static void Describe(platform::Type<SpriteManager>& type);
  static SpriteManager* Instance();

  std::vector<platform::Handle<platform::Sprite>> grandmaSprites;
  std::vector<platform::Handle<platform::Sprite>> boxSprites;
  std::vector<platform::Handle<platform::Sprite>> hideBoxSprites;
  std::vector<platform::Handle<platform::Sprite>> lightsSprites;  // green, red, yellow of theme 1
  platform::Handle<platform::Sprite> part2Bk;

 private:
  void OnCreate() override;
  void OnDestroy() override;
};

class TipPanel : public platform::Behaviour {
  HRX_OBJECT(TipPanel, platform::Behaviour, "mq::VuUrgentPursuit::TipPanel")

 public:
  static void Describe(platform::Type<TipPanel>& type);
  static TipPanel* Instance();

  platform::Handle<platform::Text> txt;
  platform::Handle<platform::SceneObject> part1;
  platform::Handle<platform::SceneObject> part2;
  platform::Handle<platform::SceneObject> part3;
  platform::Handle<platform::SceneObject> part4;

  void ShowPnael(std::int32_t index);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  bool shownThisFrame_ = false;
};

// The tutorial of a level; `canChoosePlayer` and `canMovePoint` name police pieces and points of the board.
class GuideView : public platform::Behaviour {
  HRX_OBJECT(GuideView, platform::Behaviour, "mq::VuUrgentPursuit::GuideView")

 public:
  static void Describe(platform::Type<GuideView>& type);

  std::int32_t id = -1;
  platform::Handle<platform::Text> tipText;
  std::vector<std::string> canChoosePlayer;
  std::vector<std::string> canMovePoint;
  Guide guide;

 private:
  void OnFrame() override;  // the step text of the step-by-step tutorial pulses
};

// The board's scene and its turns: the police chase's ChessManager over the PointMark and PieceMark elements
// under `board`, with the lights' looks, the level's theme and the end sequences.
class ChessManagerView : public platform::Behaviour {
  HRX_OBJECT(ChessManagerView, platform::Behaviour, "mq::VuUrgentPursuit::ChessManagerView")

 public:
  static void Describe(platform::Type<ChessManagerView>& type);
  static ChessManagerView* Instance();

  static constexpr float kEndDelay = 0.5f;
  static constexpr float kHopHeight = 15;
  static constexpr float kFailRise = 60;
  static constexpr float kFailTop = 1000;
  static constexpr float kFailTipPause = 1.5f;
  static constexpr std::int32_t kLastTipLevel = 5;
  // Children of a board point: the highlight, the stop and go markers of a light, the ring and the arrow.
  static constexpr std::size_t kHighlight = 0;
  static constexpr std::size_t kRing = 3;
  static constexpr std::size_t kArrow = 4;
  static constexpr float kArrowLift = 50;
  static constexpr double kArrowPeriod = 1.5;         // seconds of each way
  static constexpr float kChosenPulse = 1.1f;         // a chosen officer's largest size, times its own
  static constexpr double kChosenPulseSeconds = 0.3;  // each way

  platform::Handle<platform::SceneObject> board;
  platform::Handle<platform::Camera> UICamera;
  std::vector<platform::Handle<platform::Sprite>> spriteList;  // the lights: 0 green, 1 red, 2 yellow

  ChessManager* logic() { return chess_.get(); }
  VuUrgentPursuit::Board* GameBoard() { return scene_ ? &scene_->board : nullptr; }

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnDestroy() override;
  void ApplyTheme(std::int32_t theme);
  void Show();
  void ShowLights();
  void BobArrows();
  void EndSequences();
  // A chosen officer pulses; let go, it is back at the officers' size.
  void PulseChosen(PlayerController& piece, bool chosen);
  void ShowPulses();

  std::unique_ptr<ChaseBoard::BoardScene<ChaseBoard::UrgentPursuitRules>> scene_;
  std::unique_ptr<ChessManager> chess_;
  std::vector<platform::Handle<platform::Sprite>> lightSprites_;
  platform::Handle<platform::Sprite> normalBox;
  platform::Handle<platform::Sprite> hideTheif;
  double winStart_ = -1;
  double failStart_ = -1;
  float policeScale_ = 1;                             // every officer's size once the theme is applied: the first one's
  std::map<const PlayerController*, double> pulses_;  // chosen officers and when their pulse began
  bool winReported_ = false;
  bool failReported_ = false;
  bool failTipShown_ = false;
};

// Tappable scenery behind the board: in the night theme it shows the theme's background; a tap on the car sounds
// it and lets it bounce.
class Interactive : public platform::Behaviour {
  HRX_OBJECT(Interactive, platform::Behaviour, "mq::VuUrgentPursuit::Interactive")

 public:
  static void Describe(platform::Type<Interactive>& type);
  static constexpr float kCarBounce = 0.2f;  // seconds of each half of the car's bounce

  platform::Handle<platform::SceneObject> imgCar;
  platform::Handle<platform::SceneObject> Grandma;
  platform::Handle<platform::SceneObject> Grandma2;
  platform::Handle<platform::SceneObject> part1;
  platform::Handle<platform::SceneObject> part2;
  bool canCarClick = true;
  float clickInterval1 = 0;
  float clickInterval2 = 0;
  float clickInterval3 = 0;
  float clickInterval4 = 0;

  void CarClick();
  // A press on the scenery: a tapped piece whose last animation has finished sounds and plays again.
  void TapScenery(platform::Vector2 screen);

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  float carClock_ = -1;
};

// The shape of the screen, by its height over its width.
enum class DeviceType : std::int32_t { iPad = 0, Normal = 1, AndroidNarrow = 2, iPhoneX = 3, SuperNarrow = 4 };
struct DeviceInfo {
  static DeviceType CurrentDevice();
  static DeviceType ForSize(float width, float height);
};

// Shrinks its object on a tablet-shaped screen.
class UIAdapter : public platform::Behaviour {
  HRX_OBJECT(UIAdapter, platform::Behaviour, "mq::VuUrgentPursuit::UIAdapter")

 public:
  static void Describe(platform::Type<UIAdapter>& type) {}

 private:
  void OnFirstFrame() override;
};

}  // namespace mq::VuUrgentPursuit

// The thief-blocking puzzle in the scene: its entry, which the host finds by class name and drives through the
// mini-game contract; the level root's LevelEnter with the finger hint; the panel that reports the level's end to
// the host's actions; the board's scene with its turn driver; and the sound player. Each level is one template
// holding all of them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "minigames/common/game_entry.h"
#include "minigames/common/singleton.h"
#include "minigames/puzzle/chase/board_view.h"
#include "minigames/puzzle/chase/rudud_game_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace mq::VaRudUd {

class VaRudUdEnter : public MiniGameCommon::GameEntry {
  HRX_OBJECT(VaRudUdEnter, MiniGameCommon::GameEntry, "mq::VaRudUd::VaRudUdEnter")

 public:
  static void Describe(platform::Type<VaRudUdEnter>& type);
  static VaRudUdEnter& Instance() { return MiniGameCommon::Singleton<VaRudUdEnter>::Instance(); }

  static constexpr const char* kGameType = "25";
  static inline float effectVolume = 1;
  const std::string level = "Level: ";
  const std::string& strLevel() const { return level; }
  std::string gameType = kGameType;
  MiniGameCommon::ActionTable btnLable;
  platform::Handle<platform::SceneObject> gameObj;

  static std::string TemplatePath(std::int32_t levelId);

  void Open(int levelId, Loader loader, Messager messager) override;
  bool IsCarEnable() override;
  void Reset() override;
  void Fail() override;
  void Close() override;
  void Success();

 private:
  friend class MiniGameCommon::Singleton<VaRudUdEnter>;
  VaRudUdEnter() = default;

  void OnLoaded(platform::Object* loaded);
  MiniGameCommon::ActionTable MakeTable();
};

class GamePanel;

// On the level's root: hands the host's actions to the panel and shows the finger hint.
class LevelEnter : public platform::Behaviour {
  HRX_OBJECT(LevelEnter, platform::Behaviour, "mq::VaRudUd::LevelEnter")

 public:
  static void Describe(platform::Type<LevelEnter>& type);

  platform::Handle<GamePanel> GamePanel;
  platform::Handle<platform::SceneObject> shouzhiObj;
  static inline std::int32_t level = 1;
  static platform::SceneObject* shouzhi();

  void Init(std::int32_t levelId, const MiniGameCommon::ActionTable& table);

 private:
  void OnCreate() override;
};

class GamePanel : public platform::Behaviour {
  HRX_OBJECT(GamePanel, platform::Behaviour, "mq::VaRudUd::GamePanel")

 public:
  static void Describe(platform::Type<GamePanel>& type) { type.Field("txtLevel", &GamePanel::txtLevel); }

  platform::Handle<platform::Text> txtLevel;

  void Init(std::int32_t levelId, const MiniGameCommon::ActionTable& table);
  // The panel takes no more input.
  void SetHide();
  void ShowFail() {}
  void ShowEndImg() {}
};

// The board's scene and its turns. Points and pieces are the PointMark and PieceMark elements under `board`.
class GameManagerView : public platform::Behaviour {
  HRX_OBJECT(GameManagerView, platform::Behaviour, "mq::VaRudUd::GameManagerView")

 public:
  static void Describe(platform::Type<GameManagerView>& type);
  static GameManagerView* Instance();
  // Cleared by each level load, set by the end of a level.
  static inline bool isGameOver = false;

  static constexpr float kHopDelay = 0.5f;
  static constexpr float kHopRise = 0.1f;
  static constexpr float kHopFall = 0.5f;
  static constexpr float kHopHeight = 15;

  platform::Handle<platform::SceneObject> board;
  platform::Handle<platform::Camera> UICamera;
  platform::Handle<platform::SceneObject> hideTheif;
  // Police looks: 0 idle, 1 selected.
  std::vector<platform::Handle<platform::Sprite>> sprites;
  std::vector<std::function<void()>> failCallBack;
  std::vector<std::function<void()>> successCallBack;

  GameManager* logic() { return logic_.get(); }
  VaRudUd::Board* GameBoard() { return scene_ ? &scene_->board : nullptr; }
  bool isFail() const { return logic_ && logic_->isFail; }
  // The level being played, which decides how soon an escape starts the loss sequence. Set before the first turn.
  void SetLevel(std::int32_t level);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  void Show();
  void MakeLogic(std::int32_t level);

  std::unique_ptr<ChaseBoard::BoardScene<ChaseBoard::RudUdRules>> scene_;
  std::unique_ptr<GameManager> logic_;
  double hopStart_ = -1;   // game seconds of the win's hop
  double failStart_ = -1;  // game seconds of the loss sequence's start
};

class MusicManager : public platform::Behaviour {
  HRX_OBJECT(MusicManager, platform::Behaviour, "mq::VaRudUd::MusicManager")

 public:
  static void Describe(platform::Type<MusicManager>& type) { type.Field("clips", &MusicManager::clips); }
  static MusicManager* instance();
  static constexpr float kSourceLife = 1.5f;

  std::vector<platform::Handle<platform::AudioClip>> clips;
  // A new source for each effect, so that effects overlap; nothing while the host's sound is off.
  void PlayMusic(std::int32_t index);

 private:
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace mq::VaRudUd

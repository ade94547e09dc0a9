// The entry of the gun-flip shooter: the host finds it by class name, reads Instance and drives it through the
// mini-game contract. Open loads the game template, makes it the game root (whose level controller sets the level
// up), then loads the level template and hands it to the controller with the action table through which the level
// reports its win ("Finish") and its loss ("Fail"). Also the titles in the player's language and the label that
// shows one. The entry lives for the run. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "minigames/common/game_entry.h"
#include "minigames/common/singleton.h"
#include "platform/scene/scene_object.h"

namespace mq::ZedozeVezu {

// The game's lazy singleton base: one T, made on the first read of Instance.
template <typename T>
using Singleton = MiniGameCommon::Singleton<T>;

enum class TipType : std::int32_t {
  LevelTitle = 0,
  ReloadTitle = 1,
  FloipTitle = 2,
  ShootTitle = 3,
  ClearTitle = 4,
  LowAmmoTitle = 5,
  StartTip = 6,
};

class RizudiZaruDidir : public MiniGameCommon::GameEntry, public IFTinyNet {
  HRX_OBJECT(RizudiZaruDidir, MiniGameCommon::GameEntry, "mq::ZedozeVezu::RizudiZaruDidir")

 public:
  static void Describe(platform::Type<RizudiZaruDidir>& type);
  static RizudiZaruDidir& Instance() { return Singleton<RizudiZaruDidir>::Instance(); }

  static constexpr const char* kGamePath = "raruzadevi/zedozevezu/prefab/levelcomponents/games.prefab";
  // "raruzadevi/zedozevezu/prefab/levelcomponents/level" + id + ".prefab".
  static std::string LevelPath(std::int32_t levelId);

  // The force multiplier of every impulse and torque of the game.
  static constexpr float foreMulti = 0.2f;

  // The titles in the current language (the key itself when it has no text).
  static std::string FloipTitle();
  static std::string LevelTitle();
  static std::string HeadTitle();
  static std::string SuccessTitle();
  static std::string KillEnemiesAboveTitle();
  static std::string FailTitle();
  static std::string ReloadTitle();
  static std::string ShootTitle();
  static std::string ClearTitle();
  static std::string LowAmmoTitle();
  static std::string StartTip();

  platform::Handle<platform::SceneObject> gameObj;
  MiniGameCommon::ActionTable btnLables;
  IFTinyNet::Setter netSetter;
  IFTinyNet::Getter netGetter;
  std::string gameType = "25";

  void Open(int levelId, Loader loader, Messager messager) override;
  void Reset() override;
  void Fail() override;
  void Close() override;
  void SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) override;
  // The level was won.
  void Finish();

 private:
  friend class MiniGameCommon::Singleton<RizudiZaruDidir>;
  RizudiZaruDidir() = default;

  void OnGameTemplate(platform::Object* loaded);
  void OnLevelTemplate(platform::Object* loaded);
  void DestroyRoot();
};

// A label of the game template that shows one title.
class TextType : public platform::Behaviour {
  HRX_OBJECT(TextType, platform::Behaviour, "mq::ZedozeVezu::TextType")

 public:
  static void Describe(platform::Type<TextType>& type) { type.Field("type", &TextType::type); }

  TipType type = TipType::LevelTitle;

  // The title of `type`; empty for any other value.
  std::string GetText() const;

 private:
  void OnFirstFrame() override;
};

// Makes a scene object from a loaded template (or copies a scene object); null for anything else.
platform::SceneObject* InstantiateLoaded(platform::Object* loaded, platform::Transform* parent);

}  // namespace mq::ZedozeVezu

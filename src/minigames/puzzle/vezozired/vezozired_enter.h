// The entry of the tap-to-slide game: the host finds it by class name, reads Instance and drives it through the
// mini-game contract. Open loads the game's root template and then its UI template through the host's loader, one
// request at a time, keeps them in the game's template cache (BundleLoader), builds the scene, reads the level's row
// and hands the round to GameMgr; the round reports a win through Finish and a loss through Fail, each sending
// "Finish" to the host. The entry lives for the run. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "minigames/common/game_entry.h"
#include "minigames/common/singleton.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace mq::VezOzired {

// The cache of loaded templates, by full asset path; the only place that holds them.
class BundleLoader {
 public:
  static constexpr std::string_view mProName = "vezozired";

  // "Prefab/" + name + ".prefab".
  static std::string PrefabPath(std::string_view name);
  // "raruzadevi/vezozired/" + the name in lower case.
  static std::string FullPath(std::string_view name);
  // Keeps the asset under FullPath(name) unless that path holds one already (the first wins).
  static void AddLoadedObject(std::string_view name, platform::Object* asset);
  // The cached asset; null (logged) when it is missing.
  static platform::Object* LoadObject(const std::string& fullPath);
  // A new instance of the cached template FullPath(PrefabPath(name)) (FullPath(name) without `isPrefab`); null
  // (logged) when there is none.
  static platform::SceneObject* LoadPrefab(std::string_view name, bool isPrefab = true);
  static void Clear();
  static std::size_t Count();
};

enum class LoadStep : std::int32_t { Static = 0, Dynamic = 1 };

class VezOziredEnter : public MiniGameCommon::GameEntry, public IFTinyNet {
  HRX_OBJECT(VezOziredEnter, MiniGameCommon::GameEntry, "mq::VezOzired::VezOziredEnter")

 public:
  static void Describe(platform::Type<VezOziredEnter>& type);
  static VezOziredEnter& Instance() { return MiniGameCommon::Singleton<VezOziredEnter>::Instance(); }

  // The game's volumes: the music stays at 1, the effects follow the host's sound setting.
  static inline float bgmVolume = 1;
  static inline float SEVolume = 1;

  // The host's loader and the level of the last Open, under the names this game gives them.
  Loader& mLoader = loader;
  std::int32_t& mLevelId = levelId;
  std::vector<std::string> mLoadManifeset;
  int mLoadIndex = 0;
  LoadStep mLoadStep = LoadStep::Static;
  platform::Handle<platform::SceneObject> mGameRootObj;
  platform::Handle<platform::SceneObject> mLvUIObj;
  IFTinyNet::Setter NetSetter;
  IFTinyNet::Getter NetGetter;

  void Open(int levelId, Loader loader, Messager messager) override;
  void Reset() override;
  void Fail() override;
  void Close() override;
  void SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) override;
  // The round was won.
  void Finish();

 private:
  friend class MiniGameCommon::Singleton<VezOziredEnter>;
  VezOziredEnter() = default;

  void RequestNext();
  void OnLoaded(platform::Object* asset);
  bool BuildStaticAssets();
  void EnterGame();
  void ExitGame();
};

// The level label of the UI template.
class UIPanel : public platform::Behaviour {
  HRX_OBJECT(UIPanel, platform::Behaviour, "mq::VezOzired::UIPanel")

 public:
  static void Describe(platform::Type<UIPanel>& type) { type.Field("mTxtLv", &UIPanel::mTxtLv); }
  static UIPanel* Instance();

  platform::Handle<platform::Text> mTxtLv;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;
};

}  // namespace mq::VezOzired

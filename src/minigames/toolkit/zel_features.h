// The toolkit's game-level pieces, per variant like the core: the per-game path asset, the level component, the
// plug-in description, the entry that registers the managers and opens the gate, the template generator and the
// host load function (arcade variant), the frame-rate meter, the CSV localization with its text component, and the
// sound manager on pooled audio sources. Main thread only.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "minigames/toolkit/zel_core.h"
#include "minigames/toolkit/zel_refer.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

namespace platform {
class Text;
class Texture;
}  // namespace platform

namespace zel {

template <class V>
class ZelPluginT : public platform::Asset {
  HRX_OBJECT(ZelPluginT, platform::Asset, V::kZelPlugin)

 public:
  ZelPluginT() = default;
  std::string description, pluginName, pluginPath;
  std::string artFolderCur, artFolderTar, dataFolderCur, dataFolderTar, luaFolderCur, luaFolderTar;
  std::string matFolderCur, matFolderTar, otherFolderCur, otherFolderTar, prefabFolderCur, prefabFolderTar;
  std::string scriptFolderCur, scriptFolderTar, shaderFolderCur, shaderFolderTar;
};

template <class V>
class ZelGamePathT : public platform::Asset {
  HRX_OBJECT(ZelGamePathT, platform::Asset, V::kZelGamePath)

 public:
  ZelGamePathT() = default;
  // The texts, so that content can set them (the plug-in list stays authoring data).
  static void Describe(platform::Type<ZelGamePathT>& type) {
    type.Field("gameName", &ZelGamePathT::gameName)
        .Field("gamePath", &ZelGamePathT::gamePath)
        .Field("artPath", &ZelGamePathT::artPath)
        .Field("dataPath", &ZelGamePathT::dataPath)
        .Field("luaPath", &ZelGamePathT::luaPath)
        .Field("matPath", &ZelGamePathT::matPath)
        .Field("otherPath", &ZelGamePathT::otherPath)
        .Field("prefabPath", &ZelGamePathT::prefabPath)
        .Field("scriptPath", &ZelGamePathT::scriptPath)
        .Field("shaderPath", &ZelGamePathT::shaderPath)
        .Field("PoolReferSo", &ZelGamePathT::PoolReferSo)
        .Field("savePath", &ZelGamePathT::savePath)
        .Field("FolderPath", &ZelGamePathT::FolderPath)
        .Field("AssetBundlePrefix", &ZelGamePathT::AssetBundlePrefix)
        .Field("ShadowShaderHidden", &ZelGamePathT::ShadowShaderHidden)
        .Field("ShadowShaderUI", &ZelGamePathT::ShadowShaderUI);
  }
  static constexpr std::string_view Art = "Art", Data = "Data", Lua = "Lua", Mat = "Material", Other = "Other",
                                    Prefab = "Prefab", Script = "Script", Shader = "Shader";
  static constexpr std::string_view GameName = V::kGamePathGameName;

  std::string gameName, gamePath;
  std::string artPath, dataPath, luaPath, matPath, otherPath, prefabPath, scriptPath, shaderPath;
  std::string PoolReferSo = std::string(V::kPoolReferSo);
  std::string savePath = std::string(V::kSavePath);
  std::string FolderPath = std::string(V::kFolderPath);
  std::string AssetBundlePrefix = std::string(V::kAssetBundlePrefix);
  std::string ShadowShaderHidden = std::string(V::kShadowShaderHidden);
  std::string ShadowShaderUI = std::string(V::kShadowShaderUI);
  std::vector<platform::Handle<ZelPluginT<V>>> plugins;

  // The current path asset (see the variants' rules in the source).
  static ZelGamePathT* Instance();
  static void SetInstance(ZelGamePathT* path) { statics_->_Instance = path; }
  static const std::string& GameNameStatic() { return statics_->GameNameStatic; }
  // The root publishes its asset when it wakes (Lua-library variant).
  static void RegisterFromRoot(ZelGamePathT& path) {
    statics_->instance = &path;
    statics_->GameNameStatic = path.gameName;
  }

 private:
  struct Statics {
    platform::Handle<ZelGamePathT> _Instance;
    platform::Handle<ZelGamePathT> instance;
    std::string GameNameStatic;
  };
  static inline platform::RunLocal<Statics> statics_;
};

template <class V>
class ZelLevelT : public ZelBehaviourT<V> {
  HRX_OBJECT(ZelLevelT, ZelBehaviourT<V>, V::kZelLevel)

 public:
  static void Describe(platform::Type<ZelLevelT>& type) {
    type.Field("levelPrefix", &ZelLevelT::levelPrefix).Field("levelIndex", &ZelLevelT::levelIndex);
  }
  std::string levelPrefix = std::string(V::kLevelPrefix);
  int levelIndex = 0;
};

// ---------------------------------------------------------------------------------------------------------------
template <class V>
class ZelGameEntryT : public ZelBehaviourT<V> {
  HRX_OBJECT(ZelGameEntryT, ZelBehaviourT<V>, V::kZelGameEntry)

 public:
  using Game = ZelGameT<V>;
  // Starts the start-up routine on the entry (arcade variant; the Lua-library entry starts itself).
  void StartInit();
  // Registers the managers, waits until each reports ready, and opens the gate a frame later.
  platform::Task<void> Init();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
};

template <class V>
class ZelGameEntryGenFromPrefabT : public ZelBehaviourT<V> {
  HRX_OBJECT(ZelGameEntryGenFromPrefabT, ZelBehaviourT<V>, V::kZelGameEntryGenFromPrefab)

 public:
  bool fromLua = true;
  platform::Handle<ZelGameEntryT<V>> gameEntry;
  std::vector<ZelReferObject> list;
  std::unique_ptr<ZelLoadingHelper> _zelLoadingHelper;
  auto* loadingList() { return _zelLoadingHelper ? _zelLoadingHelper->loadingList.get() : nullptr; }

  void OnValidate();
  void StartFromLua();
  void StartFromScene() { StartFromLua(); }
  platform::Task<void> WaitAllLoaded();

 protected:
  void OnFirstFrame() override { StartFromLua(); }
};

// The host's load function: (asset path, reference name, completion with the object or null).
using HostLoadFunc = std::function<void(const std::string& path, const std::string& referName,
                                        std::function<void(platform::Object*)> completion)>;

template <class V>
class ZelLoadMgrT : public ZelBehaviourSingletonT<V, ZelLoadMgrT<V>> {
  using SingletonBase = ZelBehaviourSingletonT<V, ZelLoadMgrT<V>>;
  HRX_OBJECT(ZelLoadMgrT, SingletonBase, V::kZelLoadMgr)

 public:
  // Create and the loads, for the host's Lua side: handlers are Lua functions, objects travel as their ids.
  static void Describe(platform::Type<ZelLoadMgrT>& type);
  HostLoadFunc loadFunc;
  void Create(HostLoadFunc func) { loadFunc = std::move(func); }
  void LoadAsset(const std::string& path, const std::string& referName, std::function<void(platform::Object*)> handler);
  void LoadPrefab(const std::string& path, const std::string& referName,
                  std::function<void(platform::SceneObject*)> handler = {});
  void LoadTexture2D(const std::string& path, const std::string& referName,
                     std::function<void(platform::Texture*)> handler = {});
  void LoadText(const std::string& path, const std::string& referName,
                std::function<void(const std::string*)> handler = {});

 private:
  bool Ready(const std::string& path) const;
};

// ---------------------------------------------------------------------------------------------------------------
template <class V>
class FpsMgrT : public ZelBehaviourSingletonT<V, FpsMgrT<V>> {
  using SingletonBase = ZelBehaviourSingletonT<V, FpsMgrT<V>>;
  HRX_OBJECT(FpsMgrT, SingletonBase, V::kFpsMgr)

 public:
  using Game = ZelGameT<V>;
  static constexpr std::string_view kPreferenceKey = "zelgame_Fps";
  static constexpr std::size_t kMaxSamples = 600;
  static void Describe(platform::Type<FpsMgrT>& type) {
    type.Field("tarFps", &FpsMgrT::tarFps).Field("showFps", &FpsMgrT::showFps);
  }

  platform::Task<void> UpdateCounter();
  int averageFpsSinceStart() const;
  int lastFps(int count, int defaultV = 40) const;

  float timeDelta = 0;
  float frameDelta = 0;
  int setFPsCounter = 0;
  int tarFps = 0;
  bool showFps = false;
  int fps = 0;
  std::list<int> fpsList;
  std::function<void(int)> onLastFps;

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  // A meter that starts itself does so when created: a fresh list, the target frame rate from 30 up, the sampling.
  void Start();
  void OnGui();
  bool started_ = false;
};

// ---------------------------------------------------------------------------------------------------------------
using TextMap = platform::OrderedMap<std::string, std::string>;

template <class V>
class ZelLocalizeMgrT : public ZelBehaviourSingletonT<V, ZelLocalizeMgrT<V>> {
  using SingletonBase = ZelBehaviourSingletonT<V, ZelLocalizeMgrT<V>>;
  HRX_OBJECT(ZelLocalizeMgrT, SingletonBase, V::kZelLocalizeMgr)

 public:
  using Game = ZelGameT<V>;
  using CsvRefer = std::conditional_t<V::kArcade, ZelReferObject, platform::Handle<platform::TextAsset>>;
  static void Describe(platform::Type<ZelLocalizeMgrT>& type);

  // The kept header names (field 1 included) and the rows as wide as the header.
  struct DataTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
  };

  UDictionary<std::string, std::shared_ptr<TextMap>> languageDic;
  bool hasLanguageDic = false;  // false until a load made the table
  CsvRefer LanguageCsv{};
  platform::Event<> onLanguageCsvLoaded;
  std::shared_ptr<TextMap> currentLanguageDic;
  platform::OrderedMap<std::string, std::string> _keys;  // the short-key map
  // The arcade variant's name of the short-key map.
  platform::OrderedMap<std::string, std::string>& _langKey() { return _keys; }
  bool fromLua = false;

  void ChangeLanguage(const std::string& code);
  std::string GetTranslate(const std::string& key) const;
  std::string GetTranslateFormat(const std::string& key, const std::vector<std::string>& args) const;
  void RewriteFromLua(const std::string& key, const std::string& text);
  void InitFromLua();
  DataTable ConvertCSVtoDataTable(std::string_view text) const;
  void ClearTex(std::string& text) const;
  void AddLanguage(const std::string& code);
  void AddTextToDic(const std::string& key, const std::vector<std::string>& texts);
  // Builds the tables from the CSV text (languages, then texts).
  void BuildTables(std::string_view csv);

 protected:
  void OnFirstFrame() override;

 private:
  void Load();
  void ChooseLanguage();
  std::string CsvText() const;
  bool started_ = false;
};

template <class V>
class ZelLocalizerT : public platform::Behaviour {
  HRX_OBJECT(ZelLocalizerT, platform::Behaviour, V::kZelLocalizer)

 public:
  static void Describe(platform::Type<ZelLocalizerT>& type);
  std::string key;
  platform::Handle<platform::Text> text;

  void SetTextFromKey();
  void SetTextFromCode(const std::string& str);
  void SyncText();

 protected:
  void OnFirstFrame() override;
  void OnDestroy() override;
};

// ---------------------------------------------------------------------------------------------------------------
template <class V>
class SfxMgrT : public ZelBehaviourSingletonT<V, SfxMgrT<V>> {
  using SingletonBase = ZelBehaviourSingletonT<V, SfxMgrT<V>>;
  HRX_OBJECT(SfxMgrT, SingletonBase, V::kSfxMgr)

 public:
  using Game = ZelGameT<V>;
  static constexpr std::string_view kPoolName = "PolySoundVfx";
  static constexpr int kPoolSize = 5;
  static void Describe(platform::Type<SfxMgrT>& type);

  // The host's sound switch where the variant follows it (V::kSfxSoundSwitch): an integer preference, on (1) when
  // missing, off below 1.
  static constexpr std::string_view kSoundSettingKey = "U9_audio_sound_setting";

  platform::Handle<platform::AudioSource> prefab;
  UDictionary<std::string, platform::Handle<platform::AudioClip>> dict;
  bool isInited = false;
  // The volume of every source the variant's managers start, and the music volume beside it (read by nothing here);
  // shared by every manager of the variant, 1 at the start of a run.
  static float& effectVolume() { return volumes_->effect; }
  static float& bgmVolume() { return volumes_->bgm; }

  platform::AudioSource* PlaySfx(const std::string& soundName);
  // The platform's audio source has no pitch: it plays at the clip's own rate whatever `v` says.
  platform::AudioSource* PlaySfxForAWhile(const std::string& soundName, float duration, float v = 1.0f);
  void BackSfx(platform::AudioSource* audio);

 protected:
  void OnFirstFrame() override;

 private:
  platform::AudioSource* Take(const std::string& soundName);
  platform::Task<void> BackAfter(platform::Handle<platform::AudioSource> source, float duration);
  // The pooled object behind a source: its scene object where the variant pools scene objects.
  static platform::Object* Pooled(platform::AudioSource& source);
  struct Volumes {
    float effect = 1;
    float bgm = 1;
  };
  static inline platform::RunLocal<Volumes> volumes_;
  bool started_ = false;
};

}  // namespace zel

// The act engine: plays act sets, named data-driven timelines of acts, loaded once from the set assets that one act
// filter lists. The game logic initialises it with the filter's path and a sound callback, starts sets by name under
// a cookie with string arguments, calls Update once per frame, triggers events on running sets and cancels them by
// cookie. Static, state per run; main thread only.
//
// A started set waits in the pending list, joins the running sets (by cookie) at the end of the next main pass and is
// updated from the pass after that. A canceled set, and a set that ended in the last main pass, move to the
// independent list, where a canceled set runs on until nothing is left of it. Each frame runs the independent pass,
// then the main pass; an error escaping a pass ends that pass for the frame and is dropped.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/act/act.h"
#include "battle/act/act_set.h"
#include "battle/act/data/act_set_data.h"
#include "battle/act/properties_parameter.h"
#include "battle/act/time_delta_info.h"
#include "platform/core/ordered_map.h"
#include "platform/scene/object.h"

namespace platform {
class SceneObject;
}

namespace HRX::Act {

// The host's sound player: (sound config id, 3D flag, volume).
using ActSoundPlayFn = std::function<void(const std::string& soundCfgId, bool is3D, float volume)>;
// The loaded set data by set name, in load order.
using ActSetDataTable = platform::OrderedMap<std::string, platform::Handle<ActSetData>>;

class ActMgr {
 public:
  enum class ActTriggerType { Time = 0, Point = 1, Event = 2 };

  // Keeps the sound callback, loads the act filter at the path and every set it lists, and parses them. An error of
  // the set data (two sets of one name, a bad point offset, a repeated dynamic or point-time property) reaches the
  // caller.
  static void Init(const std::string& actFilterPath, ActSoundPlayFn soundPlay);
  // Destroys every running set, forgets the set data, the sound callback and the filter.
  static void DeInit();
  // The per-frame pump: the independent pass, then the main pass.
  static void Update();

  // Creates and queues a set, canceling the cookie's running set first; false (and nothing changed) when no set of
  // that name is loaded. `param` is kept, not copied.
  static bool StartActSet(std::string_view name, const std::string& cookie, std::shared_ptr<ActArgs> param = nullptr);
  // A new set, not started and not queued; null when no set of that name is loaded.
  static std::unique_ptr<ActSet> CreateActSet(std::string_view name, const std::string& cookie,
                                              std::shared_ptr<ActArgs> skillArgs);
  static void AddActSetDrive(std::unique_ptr<ActSet> actSet);
  // Cancels the running set of the cookie and moves it to the independent list; the cookie is free at once.
  static void CancelActSet(std::string_view cookie);
  // Destroys the acts of every running and independent set and drops those sets; pending sets stay.
  static void DestroyAllActSet();

  // The act of `actData`'s kind, made with the set and its parameters, whose current entry becomes `actData`. Raises
  // MissingKey for an entry without a registered kind.
  static std::unique_ptr<Act> CreateAct(ActSet& actionSet, const ActData& actData, PropertiesParameter& para);
  static void DestroyAct(Act& act);
  // The number of acts made and not yet destroyed.
  static int LiveActCount();

  // Forgets the sound callback and the set data.
  static void Clear();
  // Puts an effect object, its children and their children on the effect layer, unless it is there already.
  static void TryForceEffectLayer(platform::SceneObject* effect);
  static int EffectLayer();
  static void SetEffectLayer(int layer);

  // The sets the filter lists, loaded through the resource manager; raises DuplicateKey for two sets of one name.
  static ActSetDataTable LoadActAssets(const ActAssetFilter& filter);
  // Parses every loaded set again.
  static void ParseActSetData();
  static void ParseActSetDataProperties(ActSetData& set);
  static void ParseActDataProperties(ActData& entry);
  static ActTriggerType CheckActTriggerType(std::string_view rawStartTime);
  static void Refresh(ActSetData& set);
  // Loads and parses every set of the stored filter again; without a filter the table is empty.
  static void ReloadSkillActionData();

  static bool ContainsActSetData(std::string_view name);
  // Null when no set of that name is loaded.
  static ActSetData* GetActSetData(std::string_view name);
  // Null before the first load and after DeInit.
  static const ActSetDataTable* ActSetDataMap();
  static std::vector<std::string> GetAllActSetDataName();
  // The raw value of every "prefab", "main_prefab" and "sub_prefab" property of the set's entries, each followed by
  // "#"; empty for a set that is not loaded.
  static std::string GetAllPrefabs(std::string_view name);

  // The sound callback given to Init; empty without one.
  static const ActSoundPlayFn& ActSoundPlay();
  // The running set of the cookie (not pending, not independent); null when there is none.
  static ActSet* GetRunningActSet(std::string_view cookie);
  // The record handed to the set updates of the current pass.
  static const TimeDeltaInfo& CurrentTimeDelta();
};

// The act system's log facade. Every operation does nothing.
class ActLogUtils {
 public:
  template <typename... Args>
  static void Log(std::string_view, const Args&...) {}
  template <typename... Args>
  static void Warning(std::string_view, const Args&...) {}
  template <typename... Args>
  static void Error(std::string_view, const Args&...) {}
  static inline bool enableLog = false;
};

}  // namespace HRX::Act

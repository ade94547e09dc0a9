/*
 * Loads act set data, sorts its entries by trigger, and drives the running sets each frame. A
 * started set waits in a pending list, joins the cookie table at the end of a main pass and is
 * updated there; once ended or canceled it moves to the independent list, which needs no cookie,
 * and is destroyed when it reports its end. Acts may call back into this code at nearly any step,
 * so sets are taken out of a table before their acts are ended, and are retired instead of freed
 * on the spot.
 */
#include "battle/act/act_mgr.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "framework/resources/resource_mgr.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/core/text_utils.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_object.h"

namespace HRX::Act {
namespace {

struct State {
  std::optional<ActSetDataTable> m_ActSetDataMap;
  // Started sets that no main pass has picked up yet; lookups by cookie do not see them.
  std::vector<std::unique_ptr<ActSet>> m_ActSetsToBeDriven;
  // In the order the sets joined. A node's set is null while a walk of the table has taken it out; such nodes are
  // dropped after the walk.
  platform::OrderedMap<std::string, std::unique_ptr<ActSet>> m_DriveMapMain;
  // Sets that gave up their cookie but may still have acts to finish, so a new set can run under
  // the same cookie beside them.
  std::vector<std::unique_ptr<ActSet>> m_DriveListIndependent;
  platform::Handle<ActAssetFilter> _actAssetFilter;
  TimeDeltaInfo _timeDeltaInfo{0, 1, 0};
  ActSoundPlayFn ActSoundPlay;
  std::optional<int> effectLayer;
  // While set, nodes of the cookie table may be emptied but not erased, since erasing could break
  // the iterator of the running walk.
  bool walkingMain = false;
  bool nodesTakenOut = false;  // some node of the cookie table holds no set
  bool walkingIndependent = false;
  bool updating = false;
  // Sets that left the tables. They are freed at the start of the next update, never while one of their acts may
  // still be on the stack.
  std::vector<std::unique_ptr<ActSet>> retired;
};
platform::RunLocal<State> gState;

void Retire(std::unique_ptr<ActSet> set) {
  if (set) gState->retired.push_back(std::move(set));
}

// Clears a flag when the scope ends, also when a set update raises.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

void FillTimeDelta() {
  const float delta = platform::Time::Delta();
  gState->_timeDeltaInfo.UpdateInfo(delta, 1, delta);
}

void IndependentPass() {
  State& s = *gState;
  FillTimeDelta();
  FlagScope walking(s.walkingIndependent);
  auto& list = s.m_DriveListIndependent;
  // Backwards, so that erasing an entry skips none, and sets appended by a cancel during the walk
  // wait for the next frame.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (i >= list.size()) continue;
    ActSet* set = list[i].get();
    // DestroyAllActSet leaves such empty slots when an act calls it during this walk.
    if (!set) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (set->ShouldEnded()) {
      // Out of the list before its acts end, because ending them may append to the list and move
      // its storage.
      std::unique_ptr<ActSet> owned = std::move(list[i]);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      owned->DestroyActionList();
      Retire(std::move(owned));
      continue;
    }
    set->Update(s._timeDeltaInfo);
  }
}

void DropEmptyNodes() {
  State& s = *gState;
  if (!s.nodesTakenOut) return;
  // Must not run during a walk of the table, as it erases nodes.
  for (auto it = s.m_DriveMapMain.begin(); it != s.m_DriveMapMain.end();) {
    it = it->second ? std::next(it) : s.m_DriveMapMain.Erase(it);
  }
  s.nodesTakenOut = false;
}

// Works in a fixed order: update or end the sets in the table, drop emptied nodes, let pending
// sets join, then pass ended sets on. The independent pass has already run this frame, so ended
// sets are looked at there in the next one.
void MainPass() {
  State& s = *gState;
  FillTimeDelta();
  std::vector<std::unique_ptr<ActSet>> ended;
  {
    FlagScope walking(s.walkingMain);
    for (auto& [cookie, slot] : s.m_DriveMapMain) {
      ActSet* set = slot.get();
      if (!set) continue;
      if (set->ShouldEnded()) {
        // The node stays, empty, until the walk is over; lookups of this cookie meanwhile give
        // null.
        std::unique_ptr<ActSet> owned = std::move(slot);
        s.nodesTakenOut = true;
        owned->DestroyActionList();
        ended.push_back(std::move(owned));
        continue;
      }
      set->Update(s._timeDeltaInfo);
    }
  }
  DropEmptyNodes();
  // Taken out as a whole first: a set started while an earlier one ends below goes into the
  // emptied list and joins a frame later, instead of growing the vector being walked.
  std::vector<std::unique_ptr<ActSet>> pending = std::move(s.m_ActSetsToBeDriven);
  s.m_ActSetsToBeDriven.clear();
  for (auto& set : pending) {
    if (!set) continue;
    // Two starts under one cookie before a pass: the later set runs. The earlier one leaves only once the node holds
    // the later, since ending its acts may call back into the table.
    auto& slot = s.m_DriveMapMain[set->Cookie];
    std::unique_ptr<ActSet> earlier = std::move(slot);
    slot = std::move(set);
    if (earlier) {
      // The slot is not touched after this call, since ending the acts may cancel this cookie and
      // erase its node.
      earlier->DestroyActionList();
      Retire(std::move(earlier));
    }
  }
  for (auto& set : ended) s.m_DriveListIndependent.push_back(std::move(set));
}

bool StartsWith(std::string_view text, char c) { return !text.empty() && text.front() == c; }

const std::string kStartTimeProperty = "start_time";

}  // namespace

void ActMgr::Init(const std::string& actFilterPath, ActSoundPlayFn soundPlay) {
  State& s = *gState;
  s.ActSoundPlay = std::move(soundPlay);
  auto* filter = ResourceMgr::LoadResource<ActAssetFilter>(actFilterPath);
  s._actAssetFilter = platform::Handle<ActAssetFilter>(filter);
  if (!filter) {
    // An empty table is left before raising, so later lookups find nothing and a call for all
    // names does not trigger a reload.
    s.m_ActSetDataMap = ActSetDataTable();
    throw platform::MissingKey("no act filter at " + actFilterPath);
  }
  s.m_ActSetDataMap = LoadActAssets(*filter);
  ParseActSetData();
}

void ActMgr::DeInit() {
  // First, while the set data and the sound function are still there for acts that are being
  // ended.
  DestroyAllActSet();
  Clear();
  gState->_actAssetFilter = {};
}

void ActMgr::Update() {
  State& s = *gState;
  if (s.updating) return;  // an act that pumps the engine from inside a pass
  FlagScope updating(s.updating);
  {
    // An act's destructor may retire further sets; they wait for the next frame.
    std::vector<std::unique_ptr<ActSet>> dropping = std::move(s.retired);
    s.retired.clear();
  }
  // What an act or the host raises ends that pass for this frame; the act system reports nothing.
  try {
    IndependentPass();
  } catch (...) {
  }
  try {
    MainPass();
  } catch (...) {
    // An exception skips the cleanup inside the pass, so the nodes emptied before it are dropped
    // here.
    DropEmptyNodes();
  }
}

bool ActMgr::StartActSet(std::string_view name, const std::string& cookie, std::shared_ptr<ActArgs> param) {
  if (!param) param = std::make_shared<ActArgs>();
  // Created before the cancel, so an unknown name leaves the set running under this cookie alone.
  std::unique_ptr<ActSet> set = CreateActSet(name, cookie, std::move(param));
  if (!set) return false;
  CancelActSet(cookie);
  ActSet& started = *set;
  AddActSetDrive(std::move(set));
  // The set starts now but is updated later: started between frames 1 and 2, it joins the table at
  // the end of frame 2 and gets its first update from the table in frame 3.
  started.Start();
  return true;
}

std::unique_ptr<ActSet> ActMgr::CreateActSet(std::string_view name, const std::string& cookie,
                                             std::shared_ptr<ActArgs> skillArgs) {
  ActSetData* data = GetActSetData(name);
  if (!data) return nullptr;
  return std::make_unique<ActSet>(cookie, platform::Handle<ActSetData>(data),
                                  std::make_unique<PropertiesParameter>(std::move(skillArgs)));
}

void ActMgr::AddActSetDrive(std::unique_ptr<ActSet> actSet) {
  if (actSet) gState->m_ActSetsToBeDriven.push_back(std::move(actSet));
}

// Frees the cookie at once, then lets the set wind down in the independent list, where it is
// updated until it reports its end. A set still pending is not found here; a later start under its
// cookie replaces it in the main pass.
void ActMgr::CancelActSet(std::string_view cookie) {
  State& s = *gState;
  const auto it = s.m_DriveMapMain.FindEntry(std::string(cookie));
  if (it == s.m_DriveMapMain.end()) return;
  std::unique_ptr<ActSet> set = std::move(it->second);
  if (s.walkingMain) {
    s.nodesTakenOut = true;
  } else {
    s.m_DriveMapMain.Erase(it);
  }
  if (!set) return;
  ActSet& canceled = *set;
  // Handed to its new owner before Cancel, so the set is already in its final place if an act
  // calls back; the reference stays valid because only the pointer moved.
  s.m_DriveListIndependent.push_back(std::move(set));
  canceled.Cancel();
}

// Empties both tables first and ends the acts afterwards, so callbacks find no half-destroyed set.
// During a walk the slots are only emptied, and the walk or its cleanup removes them. Retiring
// keeps a set alive when one of its own acts made this call.
void ActMgr::DestroyAllActSet() {
  State& s = *gState;
  std::vector<std::unique_ptr<ActSet>> sets;
  for (auto& [cookie, slot] : s.m_DriveMapMain) {
    if (slot) sets.push_back(std::move(slot));
  }
  if (s.walkingMain) {
    s.nodesTakenOut = true;
  } else {
    s.m_DriveMapMain.Clear();
  }
  for (auto& slot : s.m_DriveListIndependent) {
    if (slot) sets.push_back(std::move(slot));
  }
  if (!s.walkingIndependent) s.m_DriveListIndependent.clear();
  for (auto& set : sets) set->DestroyActionList();
  for (auto& set : sets) Retire(std::move(set));
}

std::unique_ptr<Act> ActMgr::CreateAct(ActSet& actionSet, const ActData& actData, PropertiesParameter& para) {
  return ActSet::MakeAct(actionSet, actData, para);
}

void ActMgr::DestroyAct(Act& act) { ActSet::ReleaseAct(act); }

int ActMgr::LiveActCount() { return ActSet::LiveActCount(); }

void ActMgr::Clear() {
  State& s = *gState;
  s.ActSoundPlay = nullptr;
  s.m_ActSetDataMap.reset();
}

int ActMgr::EffectLayer() {
  State& s = *gState;
  // Looked up on first use and then kept; a layer set beforehand prevents the lookup.
  if (!s.effectLayer) s.effectLayer = platform::Layers::NameToLayer("Default");
  return *s.effectLayer;
}

void ActMgr::SetEffectLayer(int layer) { gState->effectLayer = layer; }

void ActMgr::TryForceEffectLayer(platform::SceneObject* effect) {
  if (!platform::IsAlive(effect)) return;
  const int layer = EffectLayer();
  // Only the object's own layer is compared: if it matches, the children are left as they are.
  if (effect->Layer() == layer) return;
  effect->SetLayer(layer);
  // Reaches two levels below the object; anything deeper keeps its layer.
  for (platform::Transform* child : effect->Transform().Children()) {
    child->Owner().SetLayer(layer);
    for (platform::Transform* grandChild : child->Children()) grandChild->Owner().SetLayer(layer);
  }
}

ActSetDataTable ActMgr::LoadActAssets(const ActAssetFilter& filter) {
  ActSetDataTable table;
  for (const ActAsset& asset : filter.assets) {
    auto* set = ResourceMgr::LoadResource<ActSetData>(asset.path);
    // An asset that does not load is left out, while a repeated name stops the whole load.
    if (!set) continue;
    if (table.Contains(set->Name)) throw platform::DuplicateKey("two act sets named " + set->Name);
    table.Add(set->Name, platform::Handle<ActSetData>(set));
  }
  return table;
}

void ActMgr::ParseActSetData() {
  State& s = *gState;
  if (!s.m_ActSetDataMap) return;
  for (auto& [name, set] : *s.m_ActSetDataMap) {
    if (set) Refresh(*set);
  }
}

void ActMgr::Refresh(ActSetData& set) {
  // Needed first, because the parse appends to the trigger lists and does not overwrite properties
  // that are already present.
  set.Clear();
  ParseActSetDataProperties(set);
}

// The trigger lists hold indexes into AllActData, so reordering or removing entries calls for a
// new parse. Entries that are disabled or of an unknown kind get into no list.
void ActMgr::ParseActSetDataProperties(ActSetData& set) {
  for (std::size_t index = 0; index < set.AllActData.size(); ++index) {
    ActData& entry = set.AllActData[index];
    if (!entry.Enable) continue;
    entry.NodeType = ActKindRegistry::Find(entry.type);
    if (!entry.NodeType) continue;
    ParseActDataProperties(entry);
    // A parse starts from no trigger, so an entry whose start time changed keeps nothing of the old one.
    entry.StartTime = 0;
    entry.StartEvent.clear();
    entry.StartPoint.clear();
    entry.StartPointOffset = 0;
    // Such an entry has its properties parsed but no trigger, so it is in none of the three lists.
    if (entry.RawStartTime.empty()) continue;
    switch (CheckActTriggerType(entry.RawStartTime)) {
      case ActTriggerType::Time:
        // The parse cannot come back empty here: the Time kind is chosen only when this same text
        // parses as a number.
        entry.StartTime = *platform::ParseFloat(entry.RawStartTime);
        set.ActDataListTime.push_back(index);
        break;
      case ActTriggerType::Point: {
        // "#hit,0.5" gives point "hit" with offset 0.5, and "#hit" gives offset 0; pieces after
        // the second are ignored.
        const std::vector<std::string_view> pieces =
            platform::Split(std::string_view(entry.RawStartTime).substr(1), ',');
        entry.StartPoint = std::string(pieces[0]);
        if (pieces.size() > 1) {
          const std::optional<float> offset = platform::ParseFloat(pieces[1]);
          if (!offset) {
            throw platform::FormatError("act set " + set.Name + ": the point offset of \"" + entry.RawStartTime +
                                        "\" is not a number");
          }
          entry.StartPointOffset = *offset;
        }
        // The point name also becomes the source of the entry's start_time property, which fails
        // if the entry already has an external property of that name.
        if (!entry.ExternalProperties.try_emplace(kStartTimeProperty, entry.StartPoint, "float").second) {
          throw platform::DuplicateKey("act set " + set.Name + ": a point entry of " + entry.type +
                                       " has its own start_time property");
        }
        set.ActDataListPoint[entry.StartPoint].push_back(index);
        break;
      }
      case ActTriggerType::Event:
        entry.StartEvent = entry.RawStartTime;
        set.ActDataListEvent[entry.StartEvent].push_back(index);
        break;
    }
  }
  const auto byCompare = [&set](std::size_t a, std::size_t b) {
    return ActData::Compare(set.AllActData[a], set.AllActData[b]) < 0;
  };
  // Stable, so entries that compare equal keep their order in AllActData. The event lists are not
  // sorted and stay in that order throughout.
  std::stable_sort(set.ActDataListTime.begin(), set.ActDataListTime.end(), byCompare);
  for (auto& [point, entries] : set.ActDataListPoint) std::stable_sort(entries.begin(), entries.end(), byCompare);
}

// The first character picks the table: "#actor" is external and stored as "actor", "@speed" is
// dynamic and stored as "speed", and other text is parsed to a static value by its type. A lone
// mark is skipped. For a repeated name the external and static tables keep the first value, while
// the dynamic one raises.
void ActMgr::ParseActDataProperties(ActData& entry) {
  for (const ActPropertyData& property : entry.RawProperties) {
    const std::string_view value = property.value;
    if (StartsWith(value, '#')) {
      if (value.size() == 1) continue;
      entry.ExternalProperties.try_emplace(property.name, std::string(value.substr(1)), property.type);
    } else if (StartsWith(value, '@')) {
      if (value.size() == 1) continue;
      if (!entry.DynamicProperties.try_emplace(property.name, std::string(value.substr(1)), property.type).second) {
        throw platform::DuplicateKey("act entry " + entry.type + " has two dynamic properties " + property.name);
      }
    } else if (std::optional<MixedValue> parsed = MixedValue::FromString(value, property.type)) {
      // Text that does not parse as its type leaves no property behind.
      entry.StaticProperties.try_emplace(property.name, std::move(*parsed));
    }
  }
}

ActMgr::ActTriggerType ActMgr::CheckActTriggerType(std::string_view rawStartTime) {
  // Tested in this order: "1.5" is a time, "#cast" a point, and everything else, such as "cast",
  // an event name.
  if (platform::ParseFloat(rawStartTime)) return ActTriggerType::Time;
  if (StartsWith(rawStartTime, '#')) return ActTriggerType::Point;
  return ActTriggerType::Event;
}

void ActMgr::ReloadSkillActionData() {
  State& s = *gState;
  s.m_ActSetDataMap.reset();
  // The filter from Init is reused, so after DeInit this yields an empty table.
  ActAssetFilter* filter = s._actAssetFilter.Get();
  if (!filter) {
    s.m_ActSetDataMap = ActSetDataTable();
    return;
  }
  s.m_ActSetDataMap = LoadActAssets(*filter);
  ParseActSetData();
}

bool ActMgr::ContainsActSetData(std::string_view name) { return GetActSetData(name) != nullptr; }

// Null covers three cases: no table loaded, an unknown name, and data that its handle no longer
// reaches.
ActSetData* ActMgr::GetActSetData(std::string_view name) {
  State& s = *gState;
  if (!s.m_ActSetDataMap) return nullptr;
  const platform::Handle<ActSetData>* set = s.m_ActSetDataMap->Find(std::string(name));
  return set ? set->Get() : nullptr;
}

const ActSetDataTable* ActMgr::ActSetDataMap() {
  State& s = *gState;
  return s.m_ActSetDataMap ? &*s.m_ActSetDataMap : nullptr;
}

std::vector<std::string> ActMgr::GetAllActSetDataName() {
  State& s = *gState;
  if (!s.m_ActSetDataMap) ReloadSkillActionData();
  std::vector<std::string> names;
  if (!s.m_ActSetDataMap) return names;
  for (const auto& [name, set] : *s.m_ActSetDataMap) names.push_back(name);
  return names;
}

// Each value is followed by '#', the last one too: "a" and "b" give "a#b#". Values are taken raw,
// so marked ones keep their '#' or '@', and disabled entries count as well.
std::string ActMgr::GetAllPrefabs(std::string_view name) {
  const ActSetData* set = GetActSetData(name);
  if (!set) return {};
  std::string out;
  for (const ActData& entry : set->AllActData) {
    for (const ActPropertyData& property : entry.RawProperties) {
      if (property.name == "prefab" || property.name == "main_prefab" || property.name == "sub_prefab") {
        out += property.value;
        out += '#';
      }
    }
  }
  return out;
}

const ActSoundPlayFn& ActMgr::ActSoundPlay() { return gState->ActSoundPlay; }

ActSet* ActMgr::GetRunningActSet(std::string_view cookie) {
  State& s = *gState;
  const std::unique_ptr<ActSet>* set = s.m_DriveMapMain.Find(std::string(cookie));
  // Null also for a node emptied during the current walk; pending and canceled sets are not found.
  return set ? set->get() : nullptr;
}

const TimeDeltaInfo& ActMgr::CurrentTimeDelta() { return gState->_timeDeltaInfo; }

}  // namespace HRX::Act

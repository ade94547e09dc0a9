// One running act set: the acts of one set data under one cookie, created by time, by point and by event. Owned by
// the act engine's tables; main thread only. Acts may cancel, destroy or trigger their own set from inside their
// updates: acts removed during a walk live on until the walk is over.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/act/act.h"
#include "battle/act/data/act_set_data.h"
#include "battle/act/properties_parameter.h"
#include "battle/act/time_delta_info.h"
#include "platform/scene/object.h"
#include "toolkit/battle_base/battle_types.h"

namespace HRX::Act {

class ActSet {
 public:
  // The parameters are bound to the new set.
  ActSet(std::string cookie, platform::Handle<ActSetData> data, std::unique_ptr<PropertiesParameter> para);
  ~ActSet();
  ActSet(const ActSet&) = delete;
  ActSet& operator=(const ActSet&) = delete;

  // Rewinds the timed entries and counts the point and event entries to come.
  void Start();
  void Update(const TimeDeltaInfo& info);
  // Nothing left to create (the event total is limited and reached, no point entry to come) and no act lives; or
  // the set data asset was released meanwhile.
  bool ShouldEnded() const;
  // Marks the set canceled and ends the acts that stop with a cancel; the others run to their own finish.
  void Cancel();
  void End() { DestroyActionList(); }
  // Ends every started act (as canceled) and drops every act; the set creates none after that (also when it is
  // destroyed from inside one of its own acts' updates).
  void DestroyActionList();

  // Creates the acts of the event's entries, `param` (or none) first reaching the parameters. Nothing for an event
  // the set data does not have.
  void TriggerEvent(std::string_view eventName, const EventParams* param = nullptr);
  // The number of entries the event may still create in all (-1: unlimited); nothing for an unknown event.
  void SetTriggerEventMaxCount(std::string_view eventName, int newCount);

  SpeedControlType TimeType() const { return Data().SCType; }
  const std::string& ActSetDataName() const { return Data().Name; }
  // Raises MissingObject once the set data asset was released; the set then ends in its next pass.
  const ActSetData& Data() const { return *mRefActSetData; }
  PropertiesParameter& Para() { return *mPara; }
  // The live acts, in creation order (an entry is null while a walk is removing it).
  std::size_t ActCount() const;
  // The live act at that place in creation order; null past the end and for an entry a walk is removing.
  Act* ActAt(std::size_t index) const { return index < mActionList.size() ? mActionList[index].get() : nullptr; }

  // The act of `entry`'s kind, made with the set and its parameters, whose current entry becomes `entry`; it counts
  // as live until ReleaseAct. Raises MissingKey for an entry without a registered kind.
  static std::unique_ptr<Act> MakeAct(ActSet& set, const ActData& entry, PropertiesParameter& para);
  static void ReleaseAct(Act& act);
  // The number of acts made and not yet released, over all sets.
  static int LiveActCount();

  bool IsCanceled = false;
  float LiveTime = 0;  // seconds since the first update
  std::string Cookie;

 private:
  void CheckActorPointTrigger(float t);
  void RecalcTriggerEvent();
  void RecalcTriggerPoint();
  // Creates, appends and starts the act of one entry, unless the set is canceled and the entry is not created then.
  void CreateAndStart(const ActData& entry);
  // Drops the act at `index`; during a walk it lives until the walk is over.
  void RemoveAt(std::size_t index);
  void Compact();

  platform::Handle<ActSetData> mRefActSetData;
  std::unique_ptr<PropertiesParameter> mPara;
  std::vector<std::unique_ptr<Act>> mActionList;
  std::vector<std::unique_ptr<Act>> mRemovedWhileWalking;
  int mWalkDepth = 0;
  bool mDestroyed = false;
  std::size_t mNextCreateIndex = 0;
  int mTriggeredEventCount = 0;
  int mTriggeredEventCountTotal = 0;
  std::map<std::string, int, std::less<>> mTriggeredEventCountMap;
  int mTriggerPointCount = 0;
  std::map<std::string, std::size_t, std::less<>> mTriggerPointMap;
  std::vector<std::string> mTriggerPointMapKeys;
};

}  // namespace HRX::Act

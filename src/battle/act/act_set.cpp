/*
 * Runs the acts of one set from creation to removal. After Start has rewound the cursors, each
 * Update ends finished acts, advances the others, then creates from the timed list and the point
 * lists, while TriggerEvent creates at the moment it is called. All three routes meet in
 * CreateAndStart. Because an act may change its own set from inside a callback, loops over the
 * list raise mWalkDepth; removals then leave null slots and park the acts until Compact runs at
 * depth zero.
 */
#include "battle/act/act_set.h"

#include <algorithm>
#include <utility>

#include "platform/core/error.h"
#include "platform/core/run_local.h"

namespace HRX::Act {
namespace {

struct LiveActs {
  int count = 0;
};
platform::RunLocal<LiveActs> gLiveActs;

// Counts a walk over a set's acts for as long as it lasts, also when an act raises.
class WalkScope {
 public:
  explicit WalkScope(int& depth) : depth_(depth) { ++depth_; }
  ~WalkScope() { --depth_; }
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;

 private:
  int& depth_;
};

}  // namespace

std::unique_ptr<Act> ActSet::MakeAct(ActSet& set, const ActData& entry, PropertiesParameter& para) {
  if (!entry.NodeType) throw platform::MissingKey("act kind " + entry.type + " is not registered");
  // Set before the create call, since act constructors read their properties through `para`
  // without naming an entry.
  para.CurrentRefActData = &entry;
  std::unique_ptr<Act> act = entry.NodeType->create(set, para);
  if (!act) throw platform::MissingObject("act kind " + entry.type + " made nothing");
  // Counted only once an act exists, so a create that raises or returns null leaves the count
  // unchanged.
  ++gLiveActs->count;
  return act;
}

void ActSet::ReleaseAct(Act& /*act*/) {
  if (gLiveActs.Exists()) --gLiveActs->count;
}

int ActSet::LiveActCount() { return gLiveActs->count; }

ActSet::ActSet(std::string cookie, platform::Handle<ActSetData> data, std::unique_ptr<PropertiesParameter> para)
    : Cookie(std::move(cookie)), mRefActSetData(std::move(data)), mPara(std::move(para)) {
  // Replaces a null argument, so the rest of the class can dereference mPara without a check.
  if (!mPara) mPara = std::make_unique<PropertiesParameter>(nullptr);
  mPara->BindActSet = this;
}

// Acts still held were never handed back (a set dropped without DestroyActionList): they leave the count here.
ActSet::~ActSet() {
  // Parked acts are not visited: each was released before it was parked, and would otherwise be
  // subtracted twice.
  for (auto& act : mActionList) {
    if (act) ReleaseAct(*act);
  }
}

void ActSet::Start() {
  mNextCreateIndex = 0;
  RecalcTriggerEvent();
  RecalcTriggerPoint();
}

std::size_t ActSet::ActCount() const {
  return static_cast<std::size_t>(std::count_if(mActionList.begin(), mActionList.end(),
                                                [](const std::unique_ptr<Act>& act) { return act != nullptr; }));
}

void ActSet::RemoveAt(std::size_t index) {
  if (index >= mActionList.size() || !mActionList[index]) return;
  // During a walk the slot stays as null, so the indices of the loops above stay valid: removing 1
  // from [a, b, c] gives [a, null, c]. Callers release the act first.
  if (mWalkDepth > 0) {
    mRemovedWhileWalking.push_back(std::move(mActionList[index]));
  } else {
    mActionList.erase(mActionList.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

void ActSet::Compact() {
  // An inner walk leaves the cleanup to the outermost one, whose acts may still be on the call
  // stack.
  if (mWalkDepth > 0) return;
  std::erase(mActionList, nullptr);
  mRemovedWhileWalking.clear();
}

void ActSet::Update(const TimeDeltaInfo& info) {
  {
    WalkScope walk(mWalkDepth);
    // Going backwards from the size at entry, the loop does not reach acts appended meanwhile;
    // they get their first update in the next pass. The bounds check below covers a list emptied
    // by DestroyActionList.
    for (std::size_t i = mActionList.size(); i-- > 0;) {
      if (i >= mActionList.size()) continue;
      Act* act = mActionList[i].get();
      if (!act) continue;
      // An act that reports finished is ended one pass later. One whose Start returned true is
      // ended here without ever being updated.
      if (act->IsFinished && !act->IsEnded) {
        // Set before End, so a cancel or destroy made from inside End does not end the act twice.
        act->IsEnded = true;
        act->End(false);
        // End may already have removed this act through the set; releasing it again would spoil
        // the live count.
        if (i < mActionList.size() && mActionList[i].get() == act) {
          ReleaseAct(*act);
          RemoveAt(i);
        }
      } else {
        // The act may have removed itself during its update, but it is parked until the walk is
        // over, so this write is still valid.
        act->IsFinished = act->Update(info);
      }
    }
  }
  Compact();

  LiveTime += info.DeltaTime();
  if (!mRefActSetData || mDestroyed) return;

  const ActSetData& data = Data();
  // At most one timed entry is created per update, and only strictly after its start time. Two
  // entries at 0 with 0.1 second frames appear in the first and second update.
  if (mNextCreateIndex < data.ActDataListTime.size()) {
    const ActData& entry = data.Entry(data.ActDataListTime[mNextCreateIndex]);
    if (LiveTime > entry.StartTime) {
      // Advanced before the creation, so an entry that raises or is skipped by a cancel is not
      // tried again.
      ++mNextCreateIndex;
      CreateAndStart(entry);
    }
  }
  CheckActorPointTrigger(LiveTime);
}

void ActSet::CreateAndStart(const ActData& entry) {
  if (mDestroyed) return;
  if (IsCanceled && !entry.CreateWhenCanceled) return;
  std::unique_ptr<Act> made = MakeAct(*this, entry, *mPara);
  Act* act = made.get();
  {
    // Held through its start, which may cancel or destroy this set.
    WalkScope walk(mWalkDepth);
    mActionList.push_back(std::move(made));
    // IsStarted is still false while Start runs, so a cancel or destroy from inside it drops the
    // act without calling End.
    act->IsFinished = act->Start();
    act->IsStarted = true;
  }
  Compact();
}

// Point times come from the set's argument named like the point; entries of one point are sorted by offset.
void ActSet::CheckActorPointTrigger(float t) {
  if (mTriggerPointCount < 1) return;
  if (!mRefActSetData) return;
  for (std::size_t k = 0; k < mTriggerPointMapKeys.size(); ++k) {
    const std::string point = mTriggerPointMapKeys[k];
    while (true) {
      const ActSetData& data = Data();
      const auto list = data.ActDataListPoint.find(point);
      const auto cursor = mTriggerPointMap.find(point);
      if (list == data.ActDataListPoint.end() || cursor == mTriggerPointMap.end()) break;
      if (cursor->second >= list->second.size()) break;
      const ActData& entry = data.Entry(list->second[cursor->second]);
      const float pointTime = mPara->GetProperty<float>(entry, "start_time", 0.0f);
      // With a point time of 2 and an offset of 0.5, the entry is created once t reaches 2.5. The
      // first entry that is too early holds back the rest of its point.
      if (t - pointTime < entry.StartPointOffset) break;
      // Both are updated before the creation, so nested calls see the entry as used; entries
      // skipped by a cancel count too, which lets ShouldEnded come true.
      --mTriggerPointCount;
      ++cursor->second;
      CreateAndStart(entry);
    }
    if (k >= mTriggerPointMapKeys.size()) break;
  }
}

void ActSet::TriggerEvent(std::string_view eventName, const EventParams* param) {
  if (!mRefActSetData) return;
  const ActSetData& data = Data();
  const auto list = data.ActDataListEvent.find(eventName);
  if (list == data.ActDataListEvent.end()) return;
  if (param) {
    for (const auto& [key, value] : *param) mPara->SetExternalValue(key, value);
  }
  // Copied, so the loop does not depend on the data's list staying unchanged while acts start.
  const std::vector<std::size_t> entries = list->second;
  for (const std::size_t index : entries) {
    // Counts entries, not events: one trigger of an event with three entries adds 3.
    ++mTriggeredEventCount;
    CreateAndStart(Data().Entry(index));
  }
}

void ActSet::SetTriggerEventMaxCount(std::string_view eventName, int newCount) {
  if (!mRefActSetData) return;
  const ActSetData& data = Data();
  if (!data.ActDataListEvent.contains(eventName)) return;
  mTriggeredEventCountMap.insert_or_assign(std::string(eventName), newCount);
  RecalcTriggerEvent();
}

// Limits of 2 and 3 total 5, while a single -1 makes the total -1 and keeps ShouldEnded false as
// long as the data asset exists. Events without a limit default to -1; limits set earlier are
// kept. Without events the total is 0.
void ActSet::RecalcTriggerEvent() {
  int total = 0;
  bool unlimited = false;
  for (const auto& [name, entries] : Data().ActDataListEvent) {
    const int limit = mTriggeredEventCountMap.try_emplace(name, -1).first->second;
    if (limit == -1) {
      unlimited = true;
    } else {
      total += limit;
    }
  }
  mTriggeredEventCountTotal = unlimited ? -1 : total;
}

void ActSet::RecalcTriggerPoint() {
  mTriggerPointMap.clear();
  mTriggerPointMapKeys.clear();
  mTriggerPointCount = 0;
  for (const auto& [name, entries] : Data().ActDataListPoint) {
    mTriggerPointMap.emplace(name, 0);
    mTriggerPointMapKeys.push_back(name);
    mTriggerPointCount += static_cast<int>(entries.size());
  }
}

// A set whose data asset was released has nothing more to create: it ends at once, its acts with it.
bool ActSet::ShouldEnded() const {
  if (!mRefActSetData) return true;
  return mNextCreateIndex >= Data().ActDataListTime.size() && mTriggeredEventCountTotal != -1 &&
         mTriggeredEventCount >= mTriggeredEventCountTotal && mTriggerPointCount < 1 && ActCount() == 0;
}

void ActSet::Cancel() {
  // Set first, so an act triggered from an End below is created only if its entry has
  // CreateWhenCanceled.
  IsCanceled = true;
  {
    WalkScope walk(mWalkDepth);
    for (std::size_t i = mActionList.size(); i-- > 0;) {
      if (i >= mActionList.size()) continue;
      Act* act = mActionList[i].get();
      if (!act || !act->StopWhenCancel) continue;
      if (act->IsStarted && !act->IsEnded) {
        act->IsEnded = true;
        act->End(true);
      }
      if (i < mActionList.size() && mActionList[i].get() == act) {
        ReleaseAct(*act);
        RemoveAt(i);
      }
    }
  }
  Compact();
}

void ActSet::DestroyActionList() {
  // The flag stops End callbacks from creating new acts, and moving the list out leaves them
  // nothing to remove while the loops below run.
  mDestroyed = true;
  std::vector<std::unique_ptr<Act>> acts = std::move(mActionList);
  mActionList.clear();
  {
    WalkScope walk(mWalkDepth);
    for (auto& act : acts) {
      if (act && act->IsStarted && !act->IsEnded) {
        act->IsEnded = true;
        act->End(true);
      }
    }
    for (auto& act : acts) {
      if (act) ReleaseAct(*act);
    }
  }
  // An act of this set may be running right now (it destroyed its own set): it lives until its walk is over.
  for (auto& act : acts) {
    if (act) mRemovedWhileWalking.push_back(std::move(act));
  }
  Compact();
}

}  // namespace HRX::Act

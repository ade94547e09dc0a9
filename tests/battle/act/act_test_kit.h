// What the act engine's tests share: a recording act kind and a fixture that packs act sets into a filter that the
// engine loads through the resource manager.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/act/act.h"
#include "battle/act/act_mgr.h"
#include "battle/act/act_set.h"
#include "battle/act/data/act_set_data.h"
#include "framework/fake_asset_layer.h"

namespace HRX::Act::test {

// One call the recording kind saw: "start", "update", "end" or "cancel-end", with the act's "tag" property.
struct Call {
  std::string tag;
  std::string what;
  friend bool operator==(const Call&, const Call&) = default;
};

// The kind "TestAct": lasts "duration" seconds of its updates ("finish_at_start" finishes at once); records every
// call; "raise" makes its first update raise; "hook" runs the test's hook of that name during its first update.
class TestAct : public Act {
 public:
  TestAct(ActSet& set, PropertiesParameter& para);
  bool Start() override;
  bool Update(const TimeDeltaInfo& info) override;
  void End(bool isCancel) override;

  std::string tag;
  float duration;
  bool finishAtStart;
  bool raise;
  std::string hook;
  float elapsed = 0;
  int updates = 0;

  static std::vector<Call>& Calls();
  // Hooks by name, run once from inside an update with the act.
  static std::map<std::string, std::function<void(TestAct&)>>& Hooks();
  // The last frame-time record an update received.
  static TimeDeltaInfo& LastInfo();
};

// A property of an entry.
inline ActPropertyData Prop(std::string name, std::string value, std::string type) {
  return {std::move(name), std::move(value), std::move(type)};
}

// A TestAct entry.
ActData Entry(std::string tag, std::string startTime, std::vector<ActPropertyData> more = {});

class ActEngineTest : public HRX::test::ContentTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A set asset at "Act/<name>.asset" with those entries, listed by the filter that Init loads.
  ActSetData& AddSet(const std::string& name, std::vector<ActData> entries);
  // Loads the filter of every set added so far.
  void InitEngine();
  // One frame of `seconds`, then the engine's update.
  void Frame(double seconds = 0.25);
  // The calls of one tag.
  std::vector<std::string> CallsOf(const std::string& tag) const;
  int Count(const std::string& tag, const std::string& what) const;

  ActAssetFilter* filter = nullptr;
};

}  // namespace HRX::Act::test

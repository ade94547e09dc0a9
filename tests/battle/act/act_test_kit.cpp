/*
 * Implements the recording act and the fixture that feeds it to the engine. Entry builds raw data
 * for a TestAct, AddSet stores it as an asset listed in the filter, and InitEngine loads that
 * filter, so sets have to be added before it. Frame then drives the acts, which append to one
 * static call log that CallsOf and Count read back. The log and the hooks outlive a test, so SetUp
 * clears them.
 */
#include "act_test_kit.h"

#include <algorithm>

#include "platform/core/error.h"

namespace HRX::Act::test {

HRX_ACT_KIND(TestAct);

// The properties are read once, here; later changes to the parameters do not alter a running act.
TestAct::TestAct(ActSet& set, PropertiesParameter& para)
    : Act(set, para),
      tag(para.GetProperty<std::string>("tag", "")),
      duration(para.GetProperty<float>("duration", 0.0f)),
      finishAtStart(para.GetProperty<bool>("finish_at_start", false)),
      raise(para.GetProperty<bool>("raise", false)),
      hook(para.GetProperty<std::string>("hook", "")) {}

bool TestAct::Start() {
  Calls().push_back({tag, "start"});
  return finishAtStart;
}

bool TestAct::Update(const TimeDeltaInfo& info) {
  Calls().push_back({tag, "update"});
  LastInfo() = info;
  ++updates;
  elapsed += info.DeltaTime();
  // The call is logged and counted before the error, so the log shows the failing update, and a
  // second update would not raise again.
  if (raise && updates == 1) throw platform::Error("act " + tag + " fails");
  if (!hook.empty() && updates == 1) {
    const auto it = Hooks().find(hook);
    if (it != Hooks().end()) {
      const auto run = it->second;  // the hook may replace the table
      run(*this);
    }
  }
  // A duration of 0 finishes on the first update; with deltas of 0.25, a duration of 0.5 finishes
  // on the second.
  return elapsed >= duration;
}

void TestAct::End(bool isCancel) {
  Act::End(isCancel);
  Calls().push_back({tag, isCancel ? "cancel-end" : "end"});
}

std::vector<Call>& TestAct::Calls() {
  static std::vector<Call> calls;
  return calls;
}

std::map<std::string, std::function<void(TestAct&)>>& TestAct::Hooks() {
  static std::map<std::string, std::function<void(TestAct&)>> hooks;
  return hooks;
}

TimeDeltaInfo& TestAct::LastInfo() {
  static TimeDeltaInfo info;
  return info;
}

ActData Entry(std::string tag, std::string startTime, std::vector<ActPropertyData> more) {
  ActData entry;
  entry.type = "TestAct";
  entry.RawStartTime = std::move(startTime);
  // The tag goes first, so a caller's own properties start at index 1.
  entry.RawProperties.push_back(Prop("tag", std::move(tag), "string"));
  for (auto& property : more) entry.RawProperties.push_back(std::move(property));
  return entry;
}

void ActEngineTest::SetUp() {
  ContentTest::SetUp();
  TestAct::Calls().clear();
  TestAct::Hooks().clear();
  filter = &platform::AssetStore::Make<ActAssetFilter>("Act/Filter.asset");
  layer->Add("Act/Filter.asset", *filter);
}

void ActEngineTest::TearDown() {
  // Hooks may capture objects of the test, so they are dropped before the content is torn down.
  TestAct::Hooks().clear();
  ContentTest::TearDown();
}

ActSetData& ActEngineTest::AddSet(const std::string& name, std::vector<ActData> entries) {
  const std::string path = "Act/" + name + ".asset";
  auto& set = platform::AssetStore::Make<ActSetData>(path);
  set.Name = name;
  set.AllActData = std::move(entries);
  layer->Add(path, set);
  filter->assets.push_back({path, false});
  return set;
}

void ActEngineTest::InitEngine() { ActMgr::Init("Act/Filter.asset", nullptr); }

void ActEngineTest::Frame(double seconds) {
  StepFrame(seconds);
  ActMgr::Update();
}

std::vector<std::string> ActEngineTest::CallsOf(const std::string& tag) const {
  std::vector<std::string> out;
  for (const Call& call : TestAct::Calls()) {
    if (call.tag == tag) out.push_back(call.what);
  }
  return out;
}

int ActEngineTest::Count(const std::string& tag, const std::string& what) const {
  // Compares both fields, so a "cancel-end" does not count as an "end".
  return static_cast<int>(std::count(TestAct::Calls().begin(), TestAct::Calls().end(), Call{tag, what}));
}

}  // namespace HRX::Act::test

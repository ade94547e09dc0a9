// A behaviour that writes each of its callbacks to a shared journal, and can be told to act from inside one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/frame_loop.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace hrx::test {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Probe : public platform::Behaviour {
  HRX_OBJECT(Probe, platform::Behaviour, "test::Probe")

 public:
  static void Describe(platform::Type<Probe>& type) {
    type.Field("label", &Probe::label).Field("target", &Probe::target).Field("targets", &Probe::targets);
  }

  // The label of the next probe made; callbacks from inside AddComponent already carry it.
  static inline std::string nextLabel = "probe";

  Probe() : label(nextLabel) {}

  std::string label;
  platform::Handle<platform::SceneObject> target;
  std::vector<platform::Handle<platform::Component>> targets;
  // Runs inside the named callback, once.
  std::string actIn;
  std::function<void(Probe&)> act;

 private:
  void Note(const char* what) {
    Journal().push_back(label + "." + what);
    if (act && actIn == what) {
      auto once = std::move(act);
      act = nullptr;
      once(*this);
    }
  }
  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnFirstFrame() override { Note("OnFirstFrame"); }
  void OnFrame() override { Note("OnFrame"); }
  void OnLateFrame() override { Note("OnLateFrame"); }
  void OnFixedStep() override { Note("OnFixedStep"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

inline Probe& AddProbe(platform::SceneObject& object, std::string label) {
  Probe::nextLabel = std::move(label);
  return object.AddComponent<Probe>();
}

// The journal entries that start with `prefix` (one probe's), in order.
inline std::vector<std::string> JournalOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& line : Journal()) {
    if (line.rfind(prefix + ".", 0) == 0) out.push_back(line.substr(prefix.size() + 1));
  }
  return out;
}

// A client test with an empty journal.
class SceneTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Journal().clear();
    // Starts the frame loop's clock now, so that the first step is a whole frame with its fixed step.
    (void)platform::Time::FrameCount();
  }
};

}  // namespace hrx::test

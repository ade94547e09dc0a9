// A mini-game entry over the packed sample content, as the host drives it: the mini-game package of the sample, a
// host loader that answers at once, a messenger that keeps what it is sent, a stepped clock and a scripted finger.
// Shared by the chase, stick-figure and dog-saving game tests.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "minigames/base/load_mgr.h"
#include "minigames/host/ifgame.h"
#include "platform/async/task.h"
#include "platform/core/console.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/render/display.h"

namespace hrx::test {

struct EntryMessage {
  std::string name;
  std::vector<platform::Value> values;
};

template <typename Base>
class EntryFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    platform::Screen::SetSize(720, 1280);
    platform::Paths::SetReadOnlyData(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data");
    logListener =
        platform::Console::Subscribe([this](const platform::ConsoleEntry& entry) { log.push_back(entry.message); });
    auto& loader = mq::MiniGameBase::LoadMgr::Instance();
    platform::Routines::Start(nullptr, loader.StartInit());
    for (int i = 0; i < 3 && !loader.HasPackage(); ++i) this->StepFrame();
    ASSERT_TRUE(loader.HasPackage());
  }
  void TearDown() override {
    platform::Console::Unsubscribe(logListener);
    if (::testing::Test::HasFailure()) {
      for (const auto& line : log) std::printf("log: %s\n", line.c_str());
    }
    Base::TearDown();
  }

  mq::Loader HostLoader() {
    return [this](const std::string& path, std::function<void(platform::Object*)> done) {
      requests.push_back(path);
      mq::MiniGameBase::LoadMgr::Instance().LoadFunc("assets/" + path,
                                                     [&done](platform::Object* loaded) { done(loaded); });
    };
  }
  mq::Messager HostMessager() {
    return [this](const std::string& name, const std::vector<platform::Value>* values) {
      messages.push_back({name, values ? *values : std::vector<platform::Value>{}});
    };
  }

  void Seconds(double seconds) { this->StepFrames(static_cast<int>(seconds / 0.02 + 0.5)); }

  // A finger goes down at `from`, moves there in steps and lifts.
  void Drag(platform::Vector2 from, platform::Vector2 to, int steps = 8) {
    platform::TouchScript::Down(0, from);
    this->StepFrame();
    for (int k = 1; k <= steps; ++k) {
      platform::TouchScript::Move(0, from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps)));
      this->StepFrame();
    }
    platform::TouchScript::Up(0);
    this->StepFrames(2);
  }
  void Tap(platform::Vector2 at) { Drag(at, at, 1); }

  // The "Finish" messages sent, as [win, code] pairs.
  std::vector<std::pair<bool, std::int64_t>> Finishes() const {
    std::vector<std::pair<bool, std::int64_t>> out;
    for (const auto& m : messages) {
      if (m.name == "Finish" && m.values.size() == 2) {
        out.emplace_back(m.values[0].template As<bool>(), m.values[1].template As<std::int64_t>());
      }
    }
    return out;
  }

  std::uint64_t logListener = 0;
  std::vector<std::string> log;
  std::vector<std::string> requests;
  std::vector<EntryMessage> messages;
};

}  // namespace hrx::test

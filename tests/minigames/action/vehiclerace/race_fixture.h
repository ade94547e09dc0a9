// The vehicle race over the packed sample content: the mini-game package of the sample, a host loader that answers
// at once, a messenger that keeps what it is sent, and the pointer moved as a person's finger would (a press, a drag
// across the screen and a release).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "minigames/action/vehiclerace/entry.h"
#include "minigames/action/vehiclerace/game_manager.h"
#include "minigames/base/load_mgr.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"

namespace hrx::test {

struct RaceMessage {
  std::string name;
  std::vector<platform::Value> values;
};

template <typename Base>
class RaceFixture : public Base {
 protected:
  using Enter = mq::VuvozIvarIrezovo::VuvozIvarIrezovoEnter;
  using Game = mq::VuvozIvarIrezovo::GameManager;

  void SetUp() override {
    Base::SetUp();
    platform::Screen::SetSize(720, 1280);
    platform::Paths::SetReadOnlyData(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data");
    auto& loader = mq::MiniGameBase::LoadMgr::Instance();
    platform::Routines::Start(nullptr, loader.StartInit());
    for (int i = 0; i < 3 && !loader.HasPackage(); ++i) this->StepFrame();
    ASSERT_TRUE(loader.HasPackage());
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
  void Open(int level) { Enter::Instance().Open(level, HostLoader(), HostMessager()); }

  void Step(int frames = 1) { this->StepFrames(frames, 0.02); }
  // Opens the level and taps to start; the run goes once the camera's intro has ended.
  void OpenAndStart(int level) {
    Open(level);
    Step(2);
    ASSERT_EQ(Enter::Instance().State(), mq::GAME_STATE::PLAYING);
    Tap();
    for (int i = 0; i < 200 && Game::Instance()->State() == mq::VuvozIvarIrezovo::GameState::Idle; ++i) Step();
    ASSERT_EQ(Game::Instance()->State(), mq::VuvozIvarIrezovo::GameState::Playing);
  }
  void Tap(platform::Vector2 at = {360, 400}) {
    platform::TouchScript::Down(0, at);
    Step();
    platform::TouchScript::Up(0);
    Step();
  }
  // A drag by `dx` pixels held for `frames` frames, then released.
  void Drag(float dx, int frames, platform::Vector2 from = {360, 400}) {
    platform::TouchScript::Down(0, from);
    Step();
    platform::TouchScript::Move(0, {from.x + dx, from.y});
    Step(frames);
    platform::TouchScript::Up(0);
    Step();
  }
  // Runs frames until a message arrives (or `frames` have passed).
  void StepUntilMessage(int frames) {
    const std::size_t before = messages.size();
    for (int i = 0; i < frames && messages.size() == before; ++i) Step();
  }
  int Finishes(bool win) const {
    int n = 0;
    for (const auto& m : messages) {
      n += m.name == "Finish" && m.values.size() == 2 && m.values[0].template As<bool>() == win &&
           m.values[1].template As<std::int64_t>() == 51;
    }
    return n;
  }
  static mq::VuvozIvarIrezovo::Player& Runner() { return *Game::Instance()->RunnerPlayer(); }

  std::vector<std::string> requests;
  std::vector<RaceMessage> messages;
};

}  // namespace hrx::test

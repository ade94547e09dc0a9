// The saw-cutting game over the packed sample content: the mini-game package of the sample, a host loader that
// answers at once or a frame later, a messenger that keeps what it is sent, and drags of the polygon's corners as a
// person makes them (a scripted finger goes down on the handle, moves to the grid point and comes up).
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "minigames/base/load_mgr.h"
#include "minigames/puzzle/sawcutting/game_mgr.h"
#include "minigames/puzzle/sawcutting/grid.h"
#include "minigames/puzzle/sawcutting/level_view.h"
#include "minigames/puzzle/sawcutting/saw.h"
#include "minigames/puzzle/sawcutting/sawcutting_enter.h"
#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/render/display.h"

namespace hrx::test {

struct SawMessage {
  std::string name;
  std::vector<platform::Value> values;
};

template <typename Base>
class SawFixture : public Base {
 protected:
  using Enter = mq::VezevAziririve::VezevAziririveEnter;
  using Game = mq::VezevAziririve::GameMgr;

  void SetUp() override {
    Base::SetUp();
    platform::Screen::SetSize(720, 1280);
    platform::Random::Shared().Seed(7);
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
  // Lines of the log that hold the text.
  int LogLines(std::string_view text) const {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }

  mq::Loader HostLoader() {
    return [this](const std::string& path, std::function<void(platform::Object*)> done) {
      requests.push_back(path);
      auto answer = [path, done] {
        mq::MiniGameBase::LoadMgr::Instance().LoadFunc("assets/" + path,
                                                       [&done](platform::Object* loaded) { done(loaded); });
      };
      if (late) {
        pending.push_back(answer);
      } else {
        answer();
      }
    };
  }
  mq::Messager HostMessager() {
    return [this](const std::string& name, const std::vector<platform::Value>* values) {
      messages.push_back({name, values ? *values : std::vector<platform::Value>{}});
    };
  }

  void Open(int level) { Enter::Instance().Open(level, HostLoader(), HostMessager()); }
  void Step(int frames = 1, double seconds = 0.02) {
    for (int i = 0; i < frames; ++i) {
      this->StepFrame(seconds);
      auto due = std::move(pending);
      pending.clear();
      for (auto& answer : due) answer();
    }
  }
  // Waits in frames of a tenth of a second.
  void Seconds(double seconds) { Step(static_cast<int>(seconds / 0.1 + 0.5), 0.1); }
  void OpenAndPlay(int level) {
    Open(level);
    for (int i = 0; i < 20 && Enter::Instance().State() != mq::GAME_STATE::PLAYING; ++i) Step();
    if (Enter::Instance().State() != mq::GAME_STATE::PLAYING) {
      for (const auto& r : requests) std::printf("asked: %s\n", r.c_str());
      for (const auto& line : log) std::printf("log: %s\n", line.c_str());
      log.clear();
    }
    ASSERT_EQ(Enter::Instance().State(), mq::GAME_STATE::PLAYING);
    ASSERT_NE(Game::Instance(), nullptr);
    Step(2);
  }

  static Game& Manager() { return *Game::Instance(); }
  static mq::VezevAziririve::GridCtrl& Grid() { return *Manager().gridCtrl; }
  static std::vector<int>& Polygon() { return Manager().m_initIndexList; }
  static const std::vector<int>& Target() { return Manager().CurrentStep()->targetIndexList; }

  // Where a grid point shows on the screen.
  static platform::Vector2 ScreenOf(platform::Vector3 world) {
    const platform::Vector3 s = Manager().uiCamera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  static platform::Vector2 PointOnScreen(int point) {
    return ScreenOf(Grid().pointList[static_cast<std::size_t>(point)]->Position());
  }
  // The handle standing on a grid point, or null.
  static mq::VezevAziririve::CellCtrl* HandleOn(int point) {
    for (auto& [position, cell] : Grid().m_cellCtrlDic) {
      if (cell && cell->posIndex == point) return cell.Get();
    }
    return nullptr;
  }
  // A finger presses the handle on grid point `from`, moves in a few steps to `to` and lifts.
  void DragTo(int from, platform::Vector2 to) {
    mq::VezevAziririve::CellCtrl* cell = HandleOn(from);
    ASSERT_NE(cell, nullptr) << "no handle on grid point " << from;
    const platform::Vector2 start = ScreenOf(cell->Transform().Position());
    platform::TouchScript::Down(0, start);
    Step();
    for (int k = 1; k <= 4; ++k) {
      platform::TouchScript::Move(0, start + (to - start) * (static_cast<float>(k) / 4.0f));
      Step();
    }
    platform::TouchScript::Up(0);
    Step();
  }
  void Drag(int from, int to) { DragTo(from, PointOnScreen(to)); }

  // Moves the corners onto the target one by one, through a free point where two corners want each other's place.
  void Solve() {
    for (int guard = 0; guard < 40 && !mq::VezevAziririve::MatchesTarget(Polygon(), Target()); ++guard) {
      const std::vector<int> polygon = Polygon();
      const std::vector<int> target = Target();
      bool moved = false;
      for (std::size_t k = 0; k < polygon.size() && !moved; ++k) {
        if (polygon[k] == target[k]) continue;
        if (std::find(polygon.begin(), polygon.end(), target[k]) == polygon.end()) {
          Drag(polygon[k], target[k]);
          moved = true;
        }
      }
      if (moved) continue;
      // Every wanted point is taken: park one wrong corner on a point nobody wants.
      for (std::size_t k = 0; k < polygon.size() && !moved; ++k) {
        if (polygon[k] == target[k]) continue;
        for (int p = 0; p < static_cast<int>(Grid().pointList.size()); ++p) {
          const bool used = std::find(polygon.begin(), polygon.end(), p) != polygon.end() ||
                            std::find(target.begin(), target.end(), p) != target.end();
          if (used) continue;
          Drag(polygon[k], p);
          moved = true;
          break;
        }
      }
    }
  }
  void StepUntilMessage(int frames = 2000) {
    const std::size_t before = messages.size();
    for (int i = 0; i < frames && messages.size() == before; ++i) Step();
  }
  int Finishes(bool win) const {
    int n = 0;
    for (const auto& m : messages) {
      if (m.name == "Finish" && m.values.size() == 2 && m.values[0].template As<bool>() == win &&
          m.values[1].template As<std::int64_t>() == 51) {
        ++n;
      }
    }
    return n;
  }

  std::uint64_t logListener = 0;
  std::vector<std::string> log;
  bool late = false;
  std::vector<std::string> requests;
  std::vector<std::function<void()>> pending;
  std::vector<SawMessage> messages;
};

}  // namespace hrx::test

// The tap-to-slide game over the packed sample content: the mini-game package of the sample, a host loader that
// answers at once or a frame later, a messenger that keeps what it is sent, and taps on elements as a person makes
// them (a scripted touch at the element's place on the screen).
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "minigames/base/load_mgr.h"
#include "minigames/puzzle/vezozired/elements.h"
#include "minigames/puzzle/vezozired/game_mgr.h"
#include "minigames/puzzle/vezozired/presentation.h"
#include "minigames/puzzle/vezozired/vezozired_enter.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/render/display.h"

namespace hrx::test {

struct Message {
  std::string name;
  std::vector<platform::Value> values;
  bool hasValues = false;
};

template <typename Base>
class VezOziredFixture : public Base {
 protected:
  using Enter = mq::VezOzired::VezOziredEnter;
  using Game = mq::VezOzired::GameMgr;

  void SetUp() override {
    Base::SetUp();
    platform::Paths::SetReadOnlyData(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data");
    auto& loader = mq::MiniGameBase::LoadMgr::Instance();
    platform::Routines::Start(nullptr, loader.StartInit());
    for (int i = 0; i < 3 && !loader.HasPackage(); ++i) this->StepFrame();
    ASSERT_TRUE(loader.HasPackage());
  }

  // The host's loader over the package; with `late`, each request is answered by the next Step().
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
      messages.push_back({name, values ? *values : std::vector<platform::Value>{}, values != nullptr});
    };
  }

  void Open(int level) { Enter::Instance().Open(level, HostLoader(), HostMessager()); }

  // One frame, then the requests made before it are answered.
  void Step(int frames = 1, double seconds = 0.02) {
    for (int i = 0; i < frames; ++i) {
      this->StepFrame(seconds);
      auto due = std::move(pending);
      pending.clear();
      for (auto& answer : due) answer();
    }
  }
  // Opens the level and runs frames until it plays (the physics has met the neighbours).
  void OpenAndPlay(int level) {
    Open(level);
    for (int i = 0; i < 10 && Enter::Instance().State() != mq::GAME_STATE::PLAYING; ++i) Step();
    ASSERT_EQ(Enter::Instance().State(), mq::GAME_STATE::PLAYING);
    Step(3);
  }

  // Replaces the round by one over a grid of records (row 0 first, nullopt for an empty cell) and lets the physics
  // meet the neighbours.
  void PlayGrid(int width, int height, const std::vector<std::optional<mq::VezOzired::NodeRecord>>& cells) {
    auto& file = platform::AssetStore::Make<platform::TextAsset>("custom.bytes");
    file.bytes = mq::VezOzired::WriteGridFile(width, height, cells);
    auto& configs = platform::AssetStore::Make<mq::VezOzired::LevelConfigs>("custom.asset");
    configs.maps.emplace_back(&file);
    mq::VezOzired::ResBehaviour::Instance()->levelConfigs = &configs;
    Game::Instance().CleanGameObj();
    Game::Instance().Init();
    Step(3);
  }
  static std::optional<mq::VezOzired::NodeRecord> Cell(mq::VezOzired::EProps kind,
                                                       mq::VezOzired::Direction dir = mq::VezOzired::Direction::Up,
                                                       int number = 0) {
    mq::VezOzired::NodeRecord record;
    record.kind = kind;
    record.dir = dir;
    record.number = number;
    if (kind == mq::VezOzired::EProps::Rotate) record.show = {1, 1, 1, 1};
    return record;
  }

  static mq::VezOzired::MapManager& Grid() { return *Game::Instance().mapMgr; }
  static mq::VezOzired::MapNode* At(int column, int row) { return Grid().At({column, row}); }
  template <typename T>
  static T* ElementAt(int column, int row) {
    return dynamic_cast<T*>(At(column, row));
  }

  // A tap on the element standing in the cell: the finger goes down on its place and comes up a frame later.
  void Tap(int column, int row) {
    mq::VezOzired::MapNode* node = At(column, row);
    ASSERT_NE(node, nullptr) << "nothing at " << column << ", " << row;
    TapAt(node->Transform().Position());
  }
  void TapAt(platform::Vector3 world) {
    platform::Camera* camera = mq::VezOzired::ResBehaviour::Instance()->camera.Get();
    const platform::Vector3 screen = camera->WorldToScreenPoint(world);
    platform::TouchScript::Down(0, {screen.x, screen.y});
    Step();
    platform::TouchScript::Up(0);
    Step();
  }
  // Runs frames until a message arrives (or `frames` have passed).
  void StepUntilMessage(int frames = 400) {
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
  static int Boards() { return Grid().GetCount(mq::VezOzired::EProps::Board); }

  bool late = false;
  std::vector<std::string> requests;
  std::vector<std::function<void()>> pending;
  std::vector<Message> messages;
};

}  // namespace hrx::test

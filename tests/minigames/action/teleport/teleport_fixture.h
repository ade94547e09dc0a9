// The throw-and-teleport game over the packed sample content: the mini-game package, a host loader that answers at
// once, a messenger that keeps what it is sent, and drags and taps on the weapon as a person makes them.
#pragma once

#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_asset_layer.h"
#include "log_capture.h"
#include "minigames/action/teleport/audio_manager.h"
#include "minigames/action/teleport/enemies.h"
#include "minigames/action/teleport/player.h"
#include "minigames/action/teleport/props.h"
#include "minigames/action/teleport/zazudovizidavi_enter.h"
#include "minigames/base/load_mgr.h"
#include "packed_texts.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"

namespace mq::ZazudoviZidavi {

struct Message {
  std::string name;
  std::vector<platform::Value> values;
};

template <typename Base>
class TeleportFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    platform::Screen::SetSize(720, 1280);
    platform::Paths::SetReadOnlyData(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data");
    auto& loader = MiniGameBase::LoadMgr::Instance();
    platform::Routines::Start(nullptr, loader.StartInit());
    for (int i = 0; i < 3 && !loader.HasPackage(); ++i) this->StepFrame();
    ASSERT_TRUE(loader.HasPackage());
    HRX::test::ServePackedTexts();
  }
  void TearDown() override {
    HRX::test::FakeAssetLayer::Uninstall();
    Base::TearDown();
  }

  static ZazudoviZidaviEnter& Enter() { return ZazudoviZidaviEnter::Instance(); }
  static GameManager& Game() { return *GameManager::Instance(); }
  static PlayerController& Player() { return *Game().playerController; }
  static WeaponCtrl& Weapon() { return *Game().weaponCtrl; }

  void Open(int level) {
    hrx::test::LogCapture log;
    const Loader loader = [](const std::string& path, std::function<void(platform::Object*)> done) {
      MiniGameBase::LoadMgr::Instance().LoadFunc("assets/" + path, [&done](platform::Object* loaded) { done(loaded); });
    };
    MiniGameBase::LoadMgr::Instance().loadFunc = loader;
    Enter().Open(level, loader, [this](const std::string& name, const std::vector<platform::Value>* values) {
      messages.push_back({name, values ? *values : std::vector<platform::Value>{}});
    });
    ASSERT_EQ(Enter().State(), GAME_STATE::PLAYING) << ::testing::PrintToString(log.Messages());
    this->StepFrames(30);  // the input starts 0.25 s after its first frame, the guide 0.2 s after the level
  }

  platform::Vector2 WeaponOnScreen() const {
    const platform::Vector3 at = Game().gameCamera->WorldToScreenPoint(Weapon().Transform().Position());
    return {at.x, at.y};
  }
  // A press on the weapon, a drag by `delta` screen pixels over a few frames, and the release.
  void Drag(platform::Vector2 delta) {
    const platform::Vector2 from = WeaponOnScreen();
    platform::TouchScript::Down(0, from);
    this->StepFrame();
    for (int i = 1; i <= 5; ++i) {
      platform::TouchScript::Move(0, from + delta * (static_cast<float>(i) / 5));
      this->StepFrame();
    }
    platform::TouchScript::Up(0);
    this->StepFrame();
    this->StepFrame();
  }
  void Tap() {
    platform::TouchScript::Down(0, WeaponOnScreen());
    this->StepFrame();
    platform::TouchScript::Up(0);
    this->StepFrame();
  }
  template <typename Done>
  void StepUntil(Done done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) this->StepFrame();
  }
  int Finishes(bool win) const {
    int n = 0;
    for (const Message& m : messages) {
      if (m.name == "Finish" && m.values.size() == 2 && m.values[0].template As<bool>() == win &&
          m.values[1].template As<std::int64_t>() == 51)
        ++n;
    }
    return n;
  }
  // The player holding its weapon with the weapon at (x, y), as a teleport leaves it.
  static void HoldAt(float x, float y) {
    Weapon().Transform().SetPosition({x, y, Weapon().Transform().Position().z});
    Player().Transform().SetPosition({x, y + Player().offSetY, Player().Transform().Position().z});
  }
  // The level's enemy of that name.
  static EnemyBase& Enemy(const std::string& name) {
    for (EnemyBase* each : Game().Owner().GetComponentsInChildren<EnemyBase>(true)) {
      if (each->Owner().Name() == name) return *each;
    }
    throw std::runtime_error("no enemy " + name);
  }
  // The level's mine of that name.
  static Bomb& Mine(const std::string& name) {
    for (Bomb* each : Game().Owner().GetComponentsInChildren<Bomb>(true)) {
      if (each->Owner().Name() == name) return *each;
    }
    throw std::runtime_error("no mine " + name);
  }
  // Swaps the game's clips for silent ones of a minute under the names the game plays them by: the mixer plays in
  // real time, so a short effect may be over before a stepped frame looks at it.
  static void LengthenClips() {
    for (auto& clip : AudioManager::Instance()->aduioClipList) {
      if (!clip) continue;
      const std::string file = clip->Name();
      clip = &platform::AudioClip::Create(file.substr(0, file.rfind('.')), 60 * 1000, 1, 1000);
    }
  }
  // The clips of the effects started since the last call, in the order started (after LengthenClips).
  std::vector<std::string> Heard() {
    std::vector<std::string> clips;
    for (const auto& source : AudioManager::Instance()->soundAudioList) {
      if (!source || !heardSources_.insert(source->Id()).second) continue;
      clips.push_back(source->clip ? source->clip->Name() : std::string());
    }
    return clips;
  }
  void StepListening(int frames, std::vector<std::string>& heard) {
    for (int i = 0; i < frames; ++i) {
      this->StepFrame();
      for (std::string& clip : Heard()) heard.push_back(std::move(clip));
    }
  }
  // The drag along an angle about z (counter-clockwise from straight up), `length` pixels.
  static platform::Vector2 Along(float degrees, float length) {
    const float r = degrees * platform::kDeg2Rad;
    return {-std::sin(r) * length, std::cos(r) * length};
  }

  std::vector<Message> messages;

 private:
  std::set<platform::ObjectId> heardSources_;
};

}  // namespace mq::ZazudoviZidavi

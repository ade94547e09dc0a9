// The gun-flip shooter over the packed sample content: the mini-game package of the sample, a host loader that
// answers at once, a messenger that keeps what it is sent, a seeded random source, and scripted taps (a finger down
// on the touch area). The gun can be turned to face a point before a tap, as a player waits for the sweep.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "minigames/action/gunflip/body_ops.h"
#include "minigames/action/gunflip/enemy.h"
#include "minigames/action/gunflip/entry.h"
#include "minigames/action/gunflip/event_mgr.h"
#include "minigames/action/gunflip/game_data.h"
#include "minigames/action/gunflip/level_controller.h"
#include "minigames/action/gunflip/weapon_fire.h"
#include "minigames/base/load_mgr.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"

namespace hrx::test {

struct Message {
  std::string name;
  std::vector<platform::Value> values;
};

template <typename Base>
class GunFlipFixture : public Base {
 public:
  using Base::StepFrame;
  using Base::StepFrames;
  using Entry = mq::ZedozeVezu::RizudiZaruDidir;
  using Level = mq::ZedozeVezu::VavoreDaviZizuvAzezo;

  void SetUp() override {
    Base::SetUp();
    platform::Screen::SetSize(750, 1334);
    mq::ZedozeVezu::GameData::Rng().Seed(54);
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

  void Open(int level) { Entry::Instance().Open(level, HostLoader(), HostMessager()); }
  // Opens the level and runs until the gun has loaded and the level has collected its enemies and boards.
  void OpenAndPlay(int level) {
    Open(level);
    for (int i = 0; i < 80 && !(Gun() && Ctrl() && !Ctrl()->enemyList.empty()); ++i) this->StepFrame();
    ASSERT_EQ(Entry::Instance().State(), mq::GAME_STATE::PLAYING);
    ASSERT_NE(Gun(), nullptr);
  }

  static Level* Ctrl() { return Level::_ins(); }
  static platform::SceneObject* Gun() { return Ctrl() ? Ctrl()->GetGun() : nullptr; }
  static mq::ZedozeVezu::WeaponFire* Weapon() {
    return Gun() ? Gun()->template GetComponent<mq::ZedozeVezu::WeaponFire>() : nullptr;
  }
  static platform::Rigidbody* GunBody() {
    return Gun() ? Gun()->template GetComponent<platform::Rigidbody>() : nullptr;
  }

  // A finger down anywhere on the touch area (the middle of the screen), up a frame later.
  void Tap() {
    platform::TouchScript::Down(0, {375, 667});
    this->StepFrame();
    platform::TouchScript::Up(0);
    this->StepFrame();
  }
  // Holds the gun still, its barrel (which points along its local -x) facing `point`.
  static void Face(platform::Vector3 point) {
    platform::Transform& gun = Gun()->Transform();
    const platform::Vector3 d = point - gun.Position();
    const float angle = std::atan2(d.y, d.x) * 180.0f / 3.14159265f + 180.0f;
    gun.SetRotation(platform::Euler({0, 0, angle}));
    if (auto* body = GunBody()) {
      body->SetVelocity({0, 0, 0});
      body->SetAngularVelocity({0, 0, 0});
    }
  }
  static void PlaceGun(platform::Vector3 at) {
    Gun()->Transform().SetPosition(at);
    if (auto* body = GunBody()) body->SetVelocity({0, 0, 0});
  }
  static std::string AmmoText() {
    auto* text = Ctrl()->gunUI->Transform().GetChild(0).Owner().template GetComponent<platform::Text>();
    return text ? text->text : std::string();
  }
  static bool LabelShown(std::string_view name) {
    platform::Transform* label = Ctrl()->gunUI->Transform().Find(name);
    return label && label->Owner().ActiveSelf();
  }
  int Finishes(bool win) const {
    int n = 0;
    for (const auto& m : messages) {
      n += m.name == "Finish" && m.values.size() == 2 && m.values[0].template As<bool>() == win &&
           m.values[1].template As<std::int64_t>() == 51;
    }
    return n;
  }
  void StepUntil(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) this->StepFrame();
  }

  std::vector<std::string> requests;
  std::vector<Message> messages;
};

}  // namespace hrx::test

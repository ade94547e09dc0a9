// The stick-figure puzzle's name-keyed event bus and the level pieces that wait for the level's start: a body held
// still until the stroke ends (then let in with its start velocity, kept up if it must), and an animation started
// by it. The bus outlives levels; every subscriber removes itself when destroyed. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Rigidbody2D;
class Animator;
}  // namespace platform

namespace mq::KRTHuoChaiRen {

inline constexpr std::string_view kGameStartEvent = "GameStart";

class EventManager {
 public:
  using Callback = platform::Delegate<void()>;
  static void AddEvent(std::string_view name, Callback callback);
  // Removes one equal callback; a name left without any is dropped.
  static void RemoveEvent(std::string_view name, const Callback& callback);
  // Runs the name's callbacks in the order added; an exception stops the dispatch and goes to the caller.
  static void DispatchEvent(std::string_view name);
  static std::size_t Count(std::string_view name);
};

class StartSimulated : public platform::Behaviour {
  HRX_OBJECT(StartSimulated, platform::Behaviour, "mq::KRTHuoChaiRen::StartSimulated")

 public:
  static void Describe(platform::Type<StartSimulated>& type);

  platform::Vector2 Velocity{0, 0};
  bool bSimulatedWhenStart = true;
  bool sustain = false;

  void GameStart();

 private:
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;
  platform::Rigidbody2D* Body();
};

class StartAnimation : public platform::Behaviour {
  HRX_OBJECT(StartAnimation, platform::Behaviour, "mq::KRTHuoChaiRen::StartAnimation")

 public:
  static void Describe(platform::Type<StartAnimation>& type) {}
  void GameStart();

 private:
  void OnCreate() override;
  void OnDestroy() override;
};

class CollisionToEndView;

// Spawns copies of its projectile from the start on, one at once and then one every `interval` seconds, under the
// game root's spawned-objects root, each armed on the watcher; the copies go when the spawner does.
class airplane : public platform::Behaviour {
  HRX_OBJECT(airplane, platform::Behaviour, "mq::KRTHuoChaiRen::airplane")

 public:
  static void Describe(platform::Type<airplane>& type);

  platform::Handle<platform::SceneObject> Bullet;  // the projectile's template, kept inactive
  platform::Vector3 Offset{0, 0, 0};
  float interval = 1;
  platform::Handle<CollisionToEndView> collisionToEnd;  // the watcher whose contacts the copies join
  std::vector<platform::Handle<platform::SceneObject>> spawned;

  void GameStart();

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  void Spawn();

  bool running_ = false;
  float untilNext_ = 0;
};

}  // namespace mq::KRTHuoChaiRen

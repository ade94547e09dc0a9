// The dog-saving puzzle in the scene: the drawer behaviour that turns the pointer into lines over the real 2D world,
// and a small game around it that the host can open by name. A level holds the drawer, the dog, obstacles and
// hazards held still until the game starts; the first finished stroke starts the game and its countdown and, as the
// game wants one line, switches the drawer off; a hazard that touches the dog loses, and a dog untouched when the
// countdown ends wins. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "minigames/common/game_entry.h"
#include "minigames/common/singleton.h"
#include "minigames/puzzle/linedrawer/lines_drawer.h"
#include "platform/assets/template.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace mq::SaveDog {

// The drawer in the scene. Each line becomes a "Line(Clone)" object made from `linePrefab` (a line renderer and a
// 2D body; made from nothing without one), and once finished a polygon body that falls.
class LinesDrawerView : public platform::Behaviour {
  HRX_OBJECT(LinesDrawerView, platform::Behaviour, "mq::SaveDog::LinesDrawerView")

 public:
  static void Describe(platform::Type<LinesDrawerView>& type);

  platform::Handle<platform::Template> linePrefab;
  platform::Handle<platform::Camera> cam;
  float limitLineLength = 10;
  float linePointsMinDistance = 0.1f;
  platform::Color lineStart{0.2f, 0.3f, 0.6f, 1};
  platform::Color lineEnd{0.3f, 0.6f, 0.9f, 1};
  // Whether the host's interface flag holds the drawer. A level opened outside the host's own dog game, where the
  // host keeps its flag up for its own screens, draws regardless.
  bool followHostUi = true;

  LinesDrawer* drawer() { return drawer_.get(); }

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void Show();

  std::unique_ptr<LinesDrawer> drawer_;
  std::vector<platform::Handle<platform::SceneObject>> objects_;  // one per finished line, in order
  platform::Handle<platform::SceneObject> drawing_;
  platform::Handle<platform::SceneObject> red_;
};

// Hides itself when a stroke is finished (a hint of where to draw).
class LineDrawCollider : public platform::Behaviour {
  HRX_OBJECT(LineDrawCollider, platform::Behaviour, "mq::SaveDog::LineDrawCollider")

 public:
  static void Describe(platform::Type<LineDrawCollider>& type) {}
};

// The game of a level: its countdown, hazards and the dog.
class SaveDogGame : public platform::Behaviour {
  HRX_OBJECT(SaveDogGame, platform::Behaviour, "mq::SaveDog::SaveDogGame")

 public:
  static void Describe(platform::Type<SaveDogGame>& type);
  static SaveDogGame* Instance();

  std::int32_t countDown = 5;  // seconds from the start
  platform::Handle<platform::SceneObject> dog;
  std::vector<platform::Handle<platform::SceneObject>> hazards;  // held still until the start
  platform::Handle<platform::Text> countText;

  void StartSaveDogGame();
  // A hazard touched the dog.
  void DogHit();
  bool started() const { return started_; }
  bool over() const { return over_; }

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  void End(bool win);

  bool started_ = false;
  bool over_ = false;
  float left_ = 0;
};

// On the dog: a touch by one of the game's hazards loses.
class DogWatcher : public platform::Behaviour {
  HRX_OBJECT(DogWatcher, platform::Behaviour, "mq::SaveDog::DogWatcher")

 public:
  static void Describe(platform::Type<DogWatcher>& type) {}

 private:
  void OnCollisionEnter2D(const platform::Collision& c) override;
  void OnTriggerEnter2D(platform::Component& other) override;
  void Touch(platform::SceneObject& other);
};

class SaveDogEnter : public MiniGameCommon::GameEntry {
  HRX_OBJECT(SaveDogEnter, MiniGameCommon::GameEntry, "mq::SaveDog::SaveDogEnter")

 public:
  static void Describe(platform::Type<SaveDogEnter>& type);
  static SaveDogEnter& Instance() { return MiniGameCommon::Singleton<SaveDogEnter>::Instance(); }
  static std::string TemplatePath(std::int32_t levelId);

  platform::Handle<platform::SceneObject> gameObj;

  void Open(int levelId, Loader loader, Messager messager) override;
  void Reset() override;
  void Fail() override;
  void Close() override;
  void Success();

 private:
  friend class MiniGameCommon::Singleton<SaveDogEnter>;
  SaveDogEnter() = default;
  void OnLoaded(platform::Object* loaded);
};

}  // namespace mq::SaveDog

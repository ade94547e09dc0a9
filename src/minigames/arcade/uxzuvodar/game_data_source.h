// The car-park game's assets as the game template writes them: car and obstacle kinds, levels as lists of placements,
// tutorials, the skins with their templates (inactive nodes of the game template) and the sounds. When the template's
// copy is made it turns them into the game's data and skin products, installs them and hands the clips to the audio
// service. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/audio/audio_clip.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace UxZuvoDar {

class CarSkinProduct;
class EnvironmentSkinProduct;

struct KindRecord {
  HRX_DESCRIBED(KindRecord, "UxZuvoDar::KindRecord")

 public:
  static void Describe(platform::Type<KindRecord>& type);
  int index = 0;                 // the car template of a skin (cars only)
  platform::Vector2 size{1, 1};  // cells: across and along
};

struct LevelRecord {
  HRX_DESCRIBED(LevelRecord, "UxZuvoDar::LevelRecord")

 public:
  static void Describe(platform::Type<LevelRecord>& type);
  platform::Vector2 size{15, 15};
  // (kind, cell x, cell y, angle) each.
  std::vector<platform::Vector4> cars;
  std::vector<platform::Vector4> obstacles;
  // (car index, swipe direction) for a tutorial of this level; none for a level without.
  std::vector<platform::Vector2> tutorial;
};

struct CollisionRecord {
  HRX_DESCRIBED(CollisionRecord, "UxZuvoDar::CollisionRecord")

 public:
  static void Describe(platform::Type<CollisionRecord>& type);
  int easeFunction = 0;
  float duration = 0.1f;
  float offset = 1;
};

struct SkinRecord {
  HRX_DESCRIBED(SkinRecord, "UxZuvoDar::SkinRecord")

 public:
  static void Describe(platform::Type<SkinRecord>& type);
  int id = 0;
  std::string preview;
  // Cars by kind index for a car skin; the environment and one model per obstacle kind for an environment skin.
  std::vector<platform::Handle<platform::SceneObject>> cars;
  platform::Handle<platform::SceneObject> environment;
  std::vector<platform::Handle<platform::SceneObject>> obstacles;
};

struct ClipRecord {
  HRX_DESCRIBED(ClipRecord, "UxZuvoDar::ClipRecord")

 public:
  static void Describe(platform::Type<ClipRecord>& type);
  std::string name;
  platform::Handle<platform::AudioClip> clip;
};

class GameDataSource : public platform::Behaviour {
  HRX_OBJECT(GameDataSource, platform::Behaviour, "UxZuvoDar::GameDataSource")

 public:
  static void Describe(platform::Type<GameDataSource>& type);

  std::vector<KindRecord> carKinds;
  std::vector<KindRecord> obstacleKinds;
  std::vector<LevelRecord> levels;
  std::vector<CollisionRecord> collisionData;
  float maxSpeed = 20;
  float acceleration = 60;
  std::vector<SkinRecord> carSkins;
  std::vector<SkinRecord> environmentSkins;
  int carSkinPrice = 300;
  int environmentSkinPrice = 500;
  std::vector<ClipRecord> clips;
  std::vector<platform::Handle<platform::AudioClip>> music;
  platform::Handle<platform::SceneObject> coin;

  // Builds and installs the game's data, skins and sounds from the records.
  void Install();

 private:
  void OnCreate() override { Install(); }
  std::vector<std::shared_ptr<CarSkinProduct>> carProducts_;
  std::vector<std::shared_ptr<EnvironmentSkinProduct>> environmentProducts_;
};

}  // namespace UxZuvoDar

// The car-park game's level data: the database of levels, obstacle kinds and car kinds, and the placement records
// of a level, with the game's settings of car collisions and the tutorial database. Plain values held by the game
// template's controller; shared between the template and its copies. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "minigames/arcade/uxzuvodar/services/easing.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace UxZuvoDar {

using Int2 = std::array<int, 2>;

// How a kind shows in the level editor; the game itself never reads it.
struct EditorTexture {
  platform::Handle<platform::Object> texture;
  float horizontalOffset = 0;
  float verticalOffset = 0;
};

struct Obstacle {
  Int2 size{1, 1};
  EditorTexture editorTexture;
};

struct MovableObject {
  int index = 0;    // which car template of a car skin stands for this kind
  Int2 size{1, 2};  // x across the car, y along it
  EditorTexture editorTexture;
  // The template of this kind in the selected car skin; none when the skin has no entry `index`.
  platform::SceneObject* MovablePrefab() const;
};

struct ObstacleData {
  std::shared_ptr<const Obstacle> obstacle;
  Int2 position{0, 0};
  int angle = 0;
};

struct MovableObjectData {
  std::shared_ptr<const MovableObject> movableObject;
  Int2 position{0, 0};
  int angle = 0;
  friend bool operator==(const MovableObjectData&, const MovableObjectData&) = default;
  friend auto operator<=>(const MovableObjectData& a, const MovableObjectData& b) {
    if (auto c = a.movableObject.get() <=> b.movableObject.get(); c != 0) return c;
    if (auto c = a.position <=> b.position; c != 0) return c;
    return a.angle <=> b.angle;
  }
};

struct Level {
  Int2 size{15, 15};
  std::vector<ObstacleData> obstacles;
  std::vector<MovableObjectData> movableObjects;
  std::size_t ObstaclesCount() const { return obstacles.size(); }
  const ObstacleData& GetObstacle(std::size_t i) const { return obstacles.at(i); }
};

struct LevelDatabase {
  std::vector<std::shared_ptr<const Level>> levels;
  std::vector<std::shared_ptr<const Obstacle>> obstacles;
  std::vector<std::shared_ptr<const MovableObject>> movableObjects;
  // Pictures of the level editor only.
  platform::Handle<platform::Object> placeholderTexture, greenTexture, redTexture, itemBackgroundTexture;

  const Level& GetLevel(std::size_t i) const { return *levels.at(i); }
  int LevelsCount() const { return static_cast<int>(levels.size()); }
  int ObstaclesCount() const { return static_cast<int>(obstacles.size()); }
  int MovableObjectsCount() const { return static_cast<int>(movableObjects.size()); }
  const Obstacle& GetObstacle(std::size_t i) const { return *obstacles.at(i); }
  const MovableObject& GetMovableObject(std::size_t i) const { return *movableObjects.at(i); }
};

struct CollisionData {
  Services::EaseFunction easeFunction = Services::EaseFunction::Linear;
  float duration = 0.1f;
  float offset = 1;
};

struct GameConfigurations {
  float maxSpeed = 20;
  float acceleration = 60;
  std::vector<CollisionData> collisionData;
};

enum class SwipeDirection : int { Left = 0, Top = 1, Right = 2, Down = 3 };

struct TutorialInfo {
  struct TutorialStep {
    int carId = 0;
    SwipeDirection direction = SwipeDirection::Top;
  };
  std::shared_ptr<const Level> level;
  std::vector<TutorialStep> steps;
};

struct TutorialDatabase {
  std::vector<TutorialInfo> tutorials;
};

// The data the game template's controller holds.
struct GameAssets {
  LevelDatabase levelDatabase;
  GameConfigurations gameConfigurations;
  TutorialDatabase tutorialDatabase;
  // The coin that rains onto the win panel; the "coins" pool copies it. None, and no coins rain.
  platform::Handle<platform::SceneObject> coinPrefab;
};

}  // namespace UxZuvoDar

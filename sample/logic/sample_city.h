// The sample logic's city and resource spot near the start point, set up as the game logic sets up its own: the
// city's buildings and wall from the content's templates, each building's control joined to the city's manager, the
// keep as the main building sliding to the city centre, and the resource spot through the container. The scene
// owns both roots; the city goes with the map's scene. Main thread only.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace Game {

class SampleCity {
 public:
  // How close the view centre comes before the camera counts as in the city (world units).
  static constexpr float kCityRadius = 20;
  // The cells the sample's buildings take up, and a cell's size; the templates need no grid correction.
  static constexpr float kGridCount = 0;
  static constexpr float kGridSize = 1;

  // The city with its south gate at `city`, the resource spot at `spot`; logs what is missing and sets up the rest.
  static void Place(const platform::Vector3& city, const platform::Vector3& spot);
  // Takes both down again.
  static void Remove();

 private:
  static platform::SceneObject* PlaceCity(const platform::Vector3& at);
  static platform::SceneObject* PlaceSpot(const platform::Vector3& at);
};

}  // namespace Game

// The grid editor of the tap-to-slide game, a behaviour of an editing scene: pick an element kind (or the eraser),
// press on the background under the grid to place it, type the sizes to start an empty grid, and save or open the
// grid file (MapUtils::DefaultFile). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "minigames/puzzle/vezozired/grid_file.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Camera;
class Collider2D;
class InputField;
class Text;
}  // namespace platform

namespace mq::VezOzired {

class MapCreator : public platform::Behaviour {
  HRX_OBJECT(MapCreator, platform::Behaviour, "mq::VezOzired::MapCreator")

 public:
  static void Describe(platform::Type<MapCreator>& type);

  platform::Handle<platform::Text> titleText;
  platform::Handle<MapNodeFactory> NodeFactory;
  platform::Handle<platform::Collider2D> Background;  // lies under the grid; presses are cast against it
  platform::Handle<platform::Camera> GameCamera;
  platform::Handle<platform::InputField> WidthField;
  platform::Handle<platform::InputField> HeightField;
  bool Continue = false;  // a held press keeps placing each frame
  Grid grids;
  std::int32_t selectIndex = -1;            // the template to place; -1 erases
  std::vector<platform::Vector2> hitInfos;  // where the last cast met the background
  bool press = false;

  // Button n selects template n - 1 (button 0 the eraser).
  void SetSelectIndex(std::int32_t button) { selectIndex = button - 1; }
  // Releases every element and starts an empty grid of the typed sizes (the background scaled to it).
  void ResetMap();
  void SaveMap();
  // Opens the grid file and shows its sizes and FileName.
  void LoadMap();

 private:
  void OnCreate() override;
  void OnFrame() override;
  void FitCamera();
  void Place();
  // The cell under the pointer on the background, when it lies inside the grid.
  std::optional<platform::Vector2Int> CellUnderPointer();
};

}  // namespace mq::VezOzired

/*
 * Lets a user edit a grid with the pointer, and start, save or open one. Each frame the camera is
 * fitted to the typed width, then a press is carried from the screen along a camera ray to a point
 * on the background, from there to a cell, and finally to an element taken from the factory.
 * Whatever the new element covers goes back to the factory before it is entered. While the grid
 * has no rows, both frame steps do nothing.
 */
#include "minigames/puzzle/vezozired/map_creator.h"

#include <algorithm>
#include <cmath>

#include "minigames/common/primary_pointer.h"
#include "platform/core/numbers.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace mq::VezOzired {

HRX_REGISTER(MapCreator);

namespace {

std::optional<std::int32_t> NumberIn(const platform::InputField* field) {
  if (!field) return std::nullopt;
  return platform::ParseInt32(field->Text());
}
using MiniGameCommon::Pointer;
using MiniGameCommon::PrimaryPointer;

}  // namespace

void MapCreator::Describe(platform::Type<MapCreator>& type) {
  type.Field("titleText", &MapCreator::titleText)
      .Field("NodeFactory", &MapCreator::NodeFactory)
      .Field("Background", &MapCreator::Background)
      .Field("GameCamera", &MapCreator::GameCamera)
      .Field("WidthField", &MapCreator::WidthField)
      .Field("HeightField", &MapCreator::HeightField)
      .Field("Continue", &MapCreator::Continue);
}

void MapCreator::OnCreate() {
  // Init makes the pools that Get and Release work with, so it has to run before the first
  // placement or load; the elements become children of this object.
  if (MapNodeFactory* factory = NodeFactory.Get()) factory->Init(&Transform());
}

void MapCreator::OnFrame() {
  // The camera is fitted first, so that Place casts its ray with this frame's view size.
  FitCamera();
  Place();
}

void MapCreator::FitCamera() {
  platform::Camera* camera = GameCamera.Get();
  if (!camera || grids.empty()) return;
  const auto width = NumberIn(WidthField.Get());
  if (!width || *width <= 0) return;
  // The size is a half-height and follows the text field, not the grid: a typed 8 gives 8, a typed
  // 3 gives the minimum of 5.
  camera->orthographicSize = std::max(Const::DEFAULT_WIDTH, static_cast<float>(*width));
}

std::optional<platform::Vector2Int> MapCreator::CellUnderPointer() {
  platform::Camera* camera = GameCamera.Get();
  platform::Collider2D* background = Background.Get();
  if (!camera || !background) return std::nullopt;
  const platform::Vector2 pointer = PrimaryPointer().position;
  const platform::Ray ray = camera->ScreenPointToRay({pointer.x, pointer.y, 0});
  // The background lies in the plane z = 0.
  if (std::abs(ray.direction.z) < 1e-6f) return std::nullopt;
  // Solves origin.z + distance * direction.z = 0. A ray from z = -10 with direction z 1 meets the
  // plane at distance 10; a negative result means the plane lies behind the ray.
  const float distance = -ray.origin.z / ray.direction.z;
  if (distance < 0 || distance > camera->farClipPlane) return std::nullopt;
  const platform::Vector3 point = ray.GetPoint(distance);
  if (!background->OverlapPoint({point.x, point.y})) return std::nullopt;
  hitInfos.assign(1, {point.x, point.y});
  // The grid is centred on the world origin, so half its size is added before rounding down. With
  // 6 columns, x = -0.3 gives floor(2.7) = 2, the cell whose centre is at -0.5. Rounding down,
  // unlike truncation, keeps a point just left of the grid at -1, which the next test rejects.
  const auto column = static_cast<std::int32_t>(std::floor(point.x + static_cast<float>(GridWidth(grids)) / 2));
  const auto row = static_cast<std::int32_t>(std::floor(point.y + static_cast<float>(GridHeight(grids)) / 2));
  if (column < 0 || column >= GridWidth(grids) || row < 0 || row >= GridHeight(grids)) return std::nullopt;
  return platform::Vector2Int{column, row};
}

void MapCreator::Place() {
  MapNodeFactory* factory = NodeFactory.Get();
  if (!factory || platform::EventSystem::IsPointerOverUI() || grids.empty() || selectIndex >= factory->Count()) {
    return;
  }
  const Pointer pointer = PrimaryPointer();
  if (pointer.down) press = true;
  if (!press) return;
  if (const auto cell = CellUnderPointer()) {
    // For the eraser, index -1, this is null: the cast then covers one cell, its element is
    // released, and SetNodeToMap clears the cell.
    MapNode* node = factory->Get(selectIndex);
    std::vector<MapNode*> covered;
    MapUtils::NodeCast(*cell, node, grids, covered);
    for (MapNode* other : covered) MapUtils::ReleaseNode(other, grids, *factory);
    if (!MapUtils::SetNodeToMap(*cell, node, grids)) {
      // The footprint did not fit, so the unused element goes back to its pool instead of staying
      // active in the scene.
      if (node) factory->Release(node->ID(), node);
    } else if (node) {
      node->Owner().SetName(std::to_string(cell->x) + "-" + std::to_string(cell->y));
    }
  }
  // Without Continue a press lasts one frame, even if it hit no cell. With it, placing goes on up
  // to and including the frame of release.
  if (pointer.up || !Continue) press = false;
}

void MapCreator::ResetMap() {
  MapNodeFactory* factory = NodeFactory.Get();
  // Must come before the grid is replaced, because the elements are found through its cells.
  if (factory) MapUtils::ClearMap(&grids, *factory);
  // A missing field, unreadable text or a negative number counts as 0.
  const std::int32_t width = std::max(NumberIn(WidthField.Get()).value_or(0), 0);
  const std::int32_t height = std::max(NumberIn(HeightField.Get()).value_or(0), 0);
  platform::Transform* background = Background ? &Background->Transform() : nullptr;
  grids = MapUtils::CreateEmptyMap(width, height, background);
}

void MapCreator::SaveMap() { MapUtils::SaveMapToFile(grids); }

void MapCreator::LoadMap() {
  MapNodeFactory* factory = NodeFactory.Get();
  if (!factory) return;
  MapUtils::OpenLoadFileToMap(grids, nullptr, *factory);
  // The fields are filled from the grid as it now stands, whether or not the load succeeded.
  // FitCamera reads the width field, so the camera follows.
  if (auto* field = WidthField.Get()) field->SetText(std::to_string(GridWidth(grids)));
  if (auto* field = HeightField.Get()) field->SetText(std::to_string(GridHeight(grids)));
  if (auto* title = titleText.Get()) title->text = std::string(MapUtils::FileName);
}

}  // namespace mq::VezOzired

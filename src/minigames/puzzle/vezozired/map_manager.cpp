/*
 * Holds one round's grid with its lists of elements per kind, and answers what stands next to or
 * beyond an element. Init fills both and ReleaseAll empties both. The neighbour queries gather a
 * whole row or column into cacheNodes, then pick an element by its mapIndex, skipping inactive
 * ones. Grid and lists are updated separately: RemoveNode takes an element off its list and out of
 * its origin cell, while ReleaseNode clears its cells and pools it but leaves the list alone, so
 * an element leaving for good needs both calls.
 */
#include "minigames/puzzle/vezozired/map_manager.h"

#include <algorithm>

namespace mq::VezOzired {
namespace {

// A cell may still hold an element that has been switched off; such an element does not block
// anything.
bool NodeInPlay(const MapNode* node) { return node && node->Owner().ActiveInHierarchy(); }

}  // namespace

bool IsVertical(Direction direction) { return direction == Direction::Up || direction == Direction::Down; }

platform::Vector2Int Step(Direction direction) {
  switch (direction) {
    case Direction::Up:
      return {0, 1};
    case Direction::Down:
      return {0, -1};
    case Direction::Left:
      return {-1, 0};
    case Direction::Right:
      return {1, 0};
  }
  // Reached only for a value outside the four directions; the zero step leaves the target on the
  // starting cell.
  return {0, 0};
}

bool MapManager::Init(std::span<const std::uint8_t> gridFile, std::string_view name) {
  // Without a factory this is false before the loader runs, so nothing is logged in that case.
  return nodeFactory && MapUtils::LoadFileToMap(name, gridFile, grids, nullptr, *nodeFactory, &nodesMap);
}

const std::vector<platform::Handle<MapNode>>* MapManager::GetNodes(EProps kind) const {
  const auto index = static_cast<std::size_t>(kind);
  // The kind's number is the list's index. Before Init and after ReleaseAll there are no lists, so
  // the answer is null for every kind.
  return index < nodesMap.size() ? &nodesMap[index] : nullptr;
}

std::vector<platform::Handle<MapNode>>* MapManager::List(EProps kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < nodesMap.size() ? &nodesMap[index] : nullptr;
}

std::vector<MapNode*> MapManager::LiveNodes(EProps kind) const {
  std::vector<MapNode*> out;
  if (const auto* list = GetNodes(kind)) {
    for (const auto& node : *list) {
      // Handles whose element is gone are skipped, so the result can be shorter than GetCount
      // reports.
      if (MapNode* live = node.Get()) out.push_back(live);
    }
  }
  return out;
}

int MapManager::GetCount(EProps kind) const {
  const auto* list = GetNodes(kind);
  // -1 tells a missing list apart from an empty one, which gives 0.
  return list ? static_cast<int>(list->size()) : -1;
}

int MapManager::Height() const { return static_cast<int>(grids.size()); }
int MapManager::Width() const { return grids.empty() ? 0 : static_cast<int>(grids.front().size()); }

bool MapManager::Contains(platform::Vector2Int cell) const {
  // The row is tested first because the column test indexes grids with it.
  return cell.y >= 0 && cell.y < Height() && cell.x >= 0 && cell.x < static_cast<int>(grids[cell.y].size());
}

MapNode* MapManager::At(platform::Vector2Int cell) const {
  return Contains(cell) ? grids[static_cast<std::size_t>(cell.y)][static_cast<std::size_t>(cell.x)].Get() : nullptr;
}

void MapManager::Set(platform::Vector2Int cell, MapNode* node) {
  if (Contains(cell)) grids[static_cast<std::size_t>(cell.y)][static_cast<std::size_t>(cell.x)] = node;
}

void MapManager::GetRow(int row, std::vector<MapNode*>& list) const {
  if (row < 0 || row >= Height()) return;
  // Empty cells are appended as null and an element of several cells once per cell, so callers
  // have to expect nulls and repeats.
  for (const auto& cell : grids[static_cast<std::size_t>(row)]) list.push_back(cell.Get());
}

void MapManager::GetColumn(int column, std::vector<MapNode*>& list) const {
  for (const auto& row : grids) {
    if (column >= 0 && column < static_cast<int>(row.size()))
      list.push_back(row[static_cast<std::size_t>(column)].Get());
  }
}

void MapManager::Line(platform::Vector2Int cell, Direction direction, std::vector<MapNode*>& list) const {
  // A vertical move changes only the row, so its path is the column through the cell; a horizontal
  // move follows the row.
  if (IsVertical(direction)) {
    GetColumn(cell.x, list);
  } else {
    GetRow(cell.y, list);
  }
}

// `line` chooses the row or column to scan, and `target` gives the coordinate an element's origin
// must have along it. For an element at column 2, row 3 moving Up, column 2 is scanned for an
// active non-gear whose mapIndex.y is 4.
MapNode* MapManager::NextInLine(platform::Vector2Int line, platform::Vector2Int target, Direction direction) {
  cacheNodes.clear();
  Line(line, direction, cacheNodes);
  MapNode* found = nullptr;
  for (MapNode* node : cacheNodes) {
    if (!NodeInPlay(node) || node->ID() == static_cast<int>(EProps::Gear)) continue;
    // Compares the element's origin cell, not the cell in which the scan came across it.
    const bool onTarget = IsVertical(direction) ? node->mapIndex.y == target.y : node->mapIndex.x == target.x;
    if (onTarget) {
      found = node;
      break;
    }
  }
  // Emptied again so that no raw pointers outlast the call; elements may be released or destroyed
  // before the next query.
  cacheNodes.clear();
  return found;
}

MapNode* MapManager::GetNextNode(MapNode& node, Direction direction) {
  // The two cells can differ while an element is away from its origin cell: the line follows its
  // position, the target its mapIndex.
  return NextInLine(node.GetIndex(grids, {0, 0}), node.mapIndex + Step(direction), direction);
}

MapNode* MapManager::GetNextNodeByIndex(platform::Vector2Int cell, Direction direction) {
  return NextInLine(cell, cell + Step(direction), direction);
}

MapNode* MapManager::HasBlock(MapNode& node, Direction direction) {
  cacheNodes.clear();
  Line(node.GetIndex(grids, {0, 0}), direction, cacheNodes);
  const platform::Vector2Int origin = node.mapIndex;
  MapNode* found = nullptr;
  for (MapNode* other : cacheNodes) {
    if (!NodeInPlay(other)) continue;
    const platform::Vector2Int at = other->mapIndex;
    // The comparisons are strict, so the element never finds itself. With origins at columns 1, 3
    // and 5 in a row, Right from 1 finds 3, but Left from 5 finds 1, because the scan starts at
    // column 0. A result for Left or Down therefore proves that something is in the way, not how
    // near it is.
    const bool beyond = direction == Direction::Up     ? at.y > origin.y
                        : direction == Direction::Down ? at.y < origin.y
                        : direction == Direction::Left ? at.x < origin.x
                                                       : at.x > origin.x;
    if (beyond) {
      found = other;
      break;
    }
  }
  cacheNodes.clear();
  return found;
}

bool MapManager::RemoveNode(EProps kind, MapNode* node) {
  auto* list = List(kind);
  if (!list || !node) return false;
  auto it =
      std::find_if(list->begin(), list->end(), [node](const platform::Handle<MapNode>& h) { return h.Get() == node; });
  if (it == list->end()) return false;
  const platform::Vector2Int origin = node->mapIndex;
  // The kind is checked so that an element of another kind now held by the origin cell stays in
  // the grid. Other cells of a larger element are left to ReleaseNode.
  if (MapNode* there = At(origin); there && there->ID() == static_cast<int>(kind)) Set(origin, nullptr);
  list->erase(it);
  return true;
}

void MapManager::ReleaseNode(MapNode* node) {
  if (nodeFactory) MapUtils::ReleaseNode(node, grids, *nodeFactory);
}

MapNode* MapManager::AddNodes(EProps kind, platform::Vector2Int cell) {
  auto* list = List(kind);
  // Tested before the factory is asked, so no element is taken that could not be listed.
  if (!list || !nodeFactory) return nullptr;
  MapNode* node = nodeFactory->Get(static_cast<int>(kind));
  if (!node) return nullptr;
  MapUtils::SetNodeToMap(cell, node, grids);
  list->emplace_back(node);
  return node;
}

void MapManager::ReleaseAll() {
  // The elements are found through the grid, so they must be returned before it is cleared; one
  // that is only in a list is not returned here.
  if (nodeFactory) MapUtils::ClearMap(&grids, *nodeFactory);
  grids.clear();
  nodesMap.clear();
}

}  // namespace mq::VezOzired

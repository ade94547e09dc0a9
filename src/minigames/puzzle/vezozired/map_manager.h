// The round's grid manager: the grid read from the level's grid file, the elements of each kind in file order, and
// the queries the rules ask of them (what stands next to an element, what stands beyond it). Elements that leave
// the grid are taken out of their list; the factory owns the idle ones. One per round, made by GameMgr::Init. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "minigames/puzzle/vezozired/grid_file.h"

namespace mq::VezOzired {

class MapManager {
 public:
  explicit MapManager(MapNodeFactory* factory) : nodeFactory(factory) {}
  MapManager(const MapManager&) = delete;
  MapManager& operator=(const MapManager&) = delete;

  // Reads the grid file into the grid and the element lists (no background); false, logged naming `name`, for a
  // file that is refused (what was read before the fault stays in the grid).
  bool Init(std::span<const std::uint8_t> gridFile, std::string_view name = "grid file");

  // The kind's elements, or null when there is no list.
  const std::vector<platform::Handle<MapNode>>* GetNodes(EProps kind) const;
  // The kind's live elements, copied (the rules walk them while elements leave the list).
  std::vector<MapNode*> LiveNodes(EProps kind) const;
  // The length of the kind's list, -1 without one.
  int GetCount(EProps kind) const;
  // Appends the row's cells, column 0 first (empty cells included), or the column's cells, row 0 first.
  void GetRow(int row, std::vector<MapNode*>& list) const;
  void GetColumn(int column, std::vector<MapNode*>& list) const;

  // The element in the adjacent cell in `direction` of the element (its line taken from where it stands, the
  // target from its grid origin), or of a cell; gears never count. Null when the way is free.
  MapNode* GetNextNode(MapNode& node, Direction direction);
  MapNode* CanMove(MapNode& node, Direction direction) { return GetNextNode(node, direction); }
  MapNode* GetNextNodeByIndex(platform::Vector2Int cell, Direction direction);
  // The first element found anywhere beyond the element in `direction`, gears included, scanning its line from
  // index 0: the nearest for Up and Right, the farthest for Down and Left.
  MapNode* HasBlock(MapNode& node, Direction direction);

  // Takes the element out of the kind's list (and its origin cell, when that holds an element of the kind).
  bool RemoveNode(EProps kind, MapNode* node);
  // Clears the element's cells and gives it back to the factory; it stays in its list.
  void ReleaseNode(MapNode* node);
  // A new element of the kind entered at the cell and appended to its list; null when the kind has no list.
  MapNode* AddNodes(EProps kind, platform::Vector2Int cell);
  // Gives every element back to the factory and drops the grid and the lists.
  void ReleaseAll();

  int Width() const;
  int Height() const;
  bool Contains(platform::Vector2Int cell) const;
  // The element at the cell; null outside the grid.
  MapNode* At(platform::Vector2Int cell) const;
  // Sets a cell inside the grid (nothing outside).
  void Set(platform::Vector2Int cell, MapNode* node);

  Grid grids;
  NodeLists nodesMap;
  MapNodeFactory* nodeFactory = nullptr;

 private:
  // The cells of the line that a move in `direction` follows through `cell`.
  void Line(platform::Vector2Int cell, Direction direction, std::vector<MapNode*>& list) const;
  MapNode* NextInLine(platform::Vector2Int line, platform::Vector2Int target, Direction direction);

  std::vector<platform::Handle<MapNode>>* List(EProps kind);

  std::vector<MapNode*> cacheNodes;
};

bool IsVertical(Direction direction);
// The unit step of a direction in grid cells (Up is +row, Right +column).
platform::Vector2Int Step(Direction direction);

}  // namespace mq::VezOzired

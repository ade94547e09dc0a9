// The tap-to-slide grid: the base of every grid element, the grid file's reader and writers, the placement
// operations, and the factory that pools the elements.
//
// A grid file is little-endian int32 values: version, width, height, then height x width cells, row 0 (the bottom)
// first and column 0 first within a row. A cell is an element id; for an id with a template (0 to Count - 1) the
// element's record follows at once (NodeRecord), any other id (-1) leaves the cell empty. Version 2 alone carries
// each element's guide step; 1 and 3 or above are read alike without it; below 1 nothing more is read. Writers
// always write version 2.
//
// The grid holds elements by handle: grid[row][column] is the element covering that cell (an element of several
// cells is held by each of them), empty for none. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/puzzle/vezozired/level_data.h"
#include "platform/assets/asset.h"
#include "platform/assets/template.h"
#include "platform/core/binary_io.h"
#include "platform/scene/scene_object.h"

namespace mq::VezOzired {

class MapNode;
class MapNodeFactory;

using Grid = std::vector<std::vector<platform::Handle<MapNode>>>;
// One list of elements per kind (EProps order), in file order.
using NodeLists = std::vector<std::vector<platform::Handle<MapNode>>>;

// Little-endian int32 values; reading past the end raises FormatError.
class PersistentDataReader {
 public:
  explicit PersistentDataReader(std::span<const std::uint8_t> bytes) : reader_(bytes) {}
  std::int32_t ReadInt();
  std::size_t Remaining() const { return reader_.Remaining(); }

 private:
  platform::BinaryReader reader_;
};

class PersistentDataWriter {
 public:
  void Write(std::int32_t value) { writer_.WriteI32(value); }
  const platform::Bytes& Data() const { return writer_.Data(); }
  platform::Bytes Take() { return writer_.Take(); }

 private:
  platform::BinaryWriter writer_;
};

// One element's record after its id, as the element writers write it (the version 2 layout): guideIndex, then for a
// Board its dir, for a Rotate one value per arm (1 shows the arm), for a Number its count and dir; a Gear has
// nothing more.
struct NodeRecord {
  EProps kind = EProps::Board;
  std::int32_t guideIndex = -1;  // the guide step that may tap the element; -1 for none
  Direction dir = Direction::Up;
  std::int32_t number = 0;
  std::vector<std::int32_t> show;  // Rotate: one entry per arm

  // Reads the record of a `kind` element from a file of `version`; `armCount` is the length of the Rotate
  // template's show array. Raises FormatError past the end or for a direction outside Up..Right.
  static NodeRecord Read(PersistentDataReader& reader, EProps kind, std::int32_t version, std::size_t armCount);
  void Write(PersistentDataWriter& writer) const;
};

// The base of every grid element: the cells it covers and where its origin stands.
class MapNode : public platform::Behaviour {
  HRX_OBJECT(MapNode, platform::Behaviour, "mq::VezOzired::MapNode")

 public:
  static void Describe(platform::Type<MapNode>& type);

  std::int32_t width = 1;  // cells covered
  std::int32_t height = 1;
  platform::Vector2Int mapIndex{0, 0};  // column and row of the origin cell

  // The template index; -1 until the factory sets it, and only -1 is replaced.
  std::int32_t ID() const { return id_; }
  void SetID(std::int32_t value) {
    if (id_ == -1) id_ = value;
  }

  virtual void OnSetMap(platform::Vector2Int index) { mapIndex = index; }
  // The element's record (without its id); nothing here.
  virtual void Save(PersistentDataWriter& writer) {}
  virtual void Load(PersistentDataReader& reader, std::int32_t version) {}

  // The cell under the element's position now: floor(offset + grid size / 2 + position) per axis.
  platform::Vector2Int GetIndex(const Grid& grid, platform::Vector2 offset = {0, 0}) const;

 private:
  std::int32_t id_ = -1;
};

// The grid's width (columns) and height (rows).
std::int32_t GridWidth(const Grid& grid);
std::int32_t GridHeight(const Grid& grid);

struct MapUtils {
  // The name the editor shows and saves its grid file under.
  static constexpr std::string_view FileName = "Title";

  // A grid of `height` rows of `width` empty cells; a background is scaled to (width, height, 1).
  static Grid CreateEmptyMap(std::int32_t width, std::int32_t height, platform::Transform* background = nullptr);

  // Reads a grid file into `grid`: empties `lists` (one list per kind), reads the version (below 1: stop, the grid
  // as it was), returns the grid's elements to the factory, reads the sizes and makes an empty grid, then enters one
  // element per valid id, lets it read its record, names it "<column>-<row>" and lists it under its kind.
  // Sizes that are negative, or more cells than the bytes left could hold, raise FormatError before anything is
  // made; a file that ends early raises FormatError with the elements read so far in the grid.
  static void LoadFileToMap(std::span<const std::uint8_t> bytes, Grid& grid, platform::Transform* background,
                            MapNodeFactory& factory, NodeLists* lists);
  // The same, for a named file that the caller reads whole: an error is logged naming `name` and false returned.
  static bool LoadFileToMap(std::string_view name, std::span<const std::uint8_t> bytes, Grid& grid,
                            platform::Transform* background, MapNodeFactory& factory, NodeLists* lists);

  // Enters `node` (or clears, for none) at `cell`: the node moves to the cell's world position
  // (column - W / 2 + 0.5, row - H / 2 + 0.5, 0), hears OnSetMap(cell), and every cell of its footprint holds it.
  // False, with the grid unchanged, when the footprint reaches past the top or right edge (or the cell lies
  // outside the grid).
  static bool SetNodeToMap(platform::Vector2Int cell, MapNode* node, Grid& grid);
  // Adds to `result` (once each) every active element other than `node` in the cells of node's footprint at `cell`
  // (1 x 1 for none), clipped to the grid.
  static void NodeCast(platform::Vector2Int cell, MapNode* node, const Grid& grid, std::vector<MapNode*>& result);
  // Clears the element's cells and returns it to the factory; nothing for none.
  static void ReleaseNode(MapNode* node, Grid& grid, MapNodeFactory& factory);
  // Returns every distinct active element of the grid to the factory; the cells stay as they are.
  static void ClearMap(Grid* grid, MapNodeFactory& factory);

  // The grid as a version 2 file: every cell, an element's record through its Save.
  static platform::Bytes SaveMapToBytes(const Grid& grid);
  // Writes SaveMapToBytes beside `path` and renames it over; false (logged) when it cannot.
  static bool SaveMapToFile(const Grid& grid, const std::filesystem::path& path = DefaultFile());
  // Reads the file at `path` into the grid (no background); false (logged) for a file that is missing or refused.
  static bool OpenLoadFileToMap(Grid& grid, platform::Transform* background, MapNodeFactory& factory,
                                const std::filesystem::path& path = DefaultFile());
  // The persistent data folder's FileName + ".bytes".
  static std::filesystem::path DefaultFile();
};

// A version 2 grid file from plain records (tools and tests): `cells` holds height x width entries, row 0 first,
// nullopt for an empty cell. Raises std::invalid_argument for a cell count that is not width x height.
platform::Bytes WriteGridFile(std::int32_t width, std::int32_t height,
                              const std::vector<std::optional<NodeRecord>>& cells);

// The element templates in EProps order and the pools of idle elements, as a configuration asset.
class MapNodeFactory : public platform::Asset {
  HRX_OBJECT(MapNodeFactory, platform::Asset, "mq::VezOzired::MapNodeFactory")

 public:
  static void Describe(platform::Type<MapNodeFactory>& type);
  MapNodeFactory() = default;

  std::vector<platform::Handle<platform::Template>> prefabs;  // EProps order
  platform::Handle<platform::Transform> root;                 // parent of every element
  std::vector<std::vector<platform::Handle<MapNode>>> pools;  // idle elements per template
  std::vector<platform::ObjectId> sets;                       // the idle elements

  std::int32_t Count() const { return static_cast<std::int32_t>(prefabs.size()); }
  // A factory of the same templates, not initialised (the round's own copy).
  std::unique_ptr<MapNodeFactory> Copy() const;

  // Sets the root, destroys the idle elements of earlier pools and makes one empty pool per template.
  void Init(platform::Transform* newRoot);
  // An element of template `id`, idle or new (its id set), active, under the root and scaled to one unit whatever
  // the root's scale; null for an id outside the templates or a template without a MapNode at its root.
  MapNode* Get(std::int32_t id);
  // Pools an element of template `id`; destroys one of another id or of none; nothing for one already idle.
  void Release(std::int32_t id, MapNode* node);
  // Destroys the idle elements and drops the pools.
  void Dispose();

 private:
  bool IsIdle(const MapNode& node) const;
};

}  // namespace mq::VezOzired

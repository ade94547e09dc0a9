/*
 * Turns grid files into placed elements and back, and pools the elements between grids. A file is
 * a row of int32 values: version, width, height, then the cells row by row, each an element id
 * followed by that element's record, or -1 for an empty cell. Loading takes elements from
 * MapNodeFactory, places them through SetNodeToMap and lets each read its own record, so readers
 * and writers must agree on order and length to the last value. The grid holds handles, and an
 * element wider or taller than one cell fills several of them with the same node. Released
 * elements go back to the factory's pools, inactive, until Get hands them out again.
 */
#include "minigames/puzzle/vezozired/grid_file.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/io/files.h"

namespace mq::VezOzired {

HRX_REGISTER(MapNode);
HRX_REGISTER(MapNodeFactory);

namespace {

// Both writers stamp this version, and NodeRecord::Read expects a guide step only when the file's
// version equals it. Changing the number therefore changes how existing files are read.
constexpr std::int32_t kWrittenVersion = 2;
constexpr std::int32_t kEmptyCell = -1;
// A grid without columns still makes its rows; a file may ask for no more of them than this.
constexpr std::int64_t kMaxEmptyRows = 4096;

bool Inside(const Grid& grid, std::int32_t column, std::int32_t row) {
  return row >= 0 && row < GridHeight(grid) && column >= 0 && column < GridWidth(grid);
}

bool IsActive(const MapNode& node) { return node.Owner().ActiveSelf(); }

Direction ReadDirection(PersistentDataReader& reader) {
  const std::int32_t value = reader.ReadInt();
  // The range test relies on Up being the lowest value of the enum and Right the highest.
  if (value < static_cast<std::int32_t>(Direction::Up) || value > static_cast<std::int32_t>(Direction::Right)) {
    throw platform::FormatError("a direction " + std::to_string(value) + " in a grid file");
  }
  return static_cast<Direction>(value);
}

// Archive form of the factory: an int32 count and the templates' paths.
void EncodeFactory(const platform::Object& asset, platform::BinaryWriter& writer) {
  const auto& factory = dynamic_cast<const MapNodeFactory&>(asset);
  writer.WriteI32(static_cast<std::int32_t>(factory.prefabs.size()));
  for (const auto& prefab : factory.prefabs) writer.WriteString7(platform::AssetRefPath(prefab.Get()));
}

platform::Object& DecodeFactory(platform::BinaryReader& reader, const std::string& path,
                                const platform::AssetResolver& resolve) {
  const std::int32_t count = reader.ReadI32();
  // A path takes at least one byte, so a count above the bytes left cannot be true. A count of 10
  // with 6 bytes left is refused before anything is built.
  if (count < 0 || static_cast<std::size_t>(count) > reader.Remaining()) {
    throw platform::FormatError("an element factory of " + std::to_string(count) + " templates");
  }
  auto made = std::make_unique<MapNodeFactory>();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string file = reader.ReadString7();
    const platform::Handle<platform::Object> asset = resolve ? resolve(file) : platform::Handle<platform::Object>();
    // Without a resolver an empty handle still takes its slot, so the ids of later templates do
    // not shift.
    made->prefabs.push_back(asset.As<platform::Template>());
  }
  return platform::AssetStore::Adopt(std::move(made), path);
}

// Exists for its initializer, which registers the codec during static initialization; the value
// itself is not read.
[[maybe_unused]] const bool g_codec = [] {
  platform::AssetCodecs::Register(
      {std::string(MapNodeFactory::kTypeName), EncodeFactory, DecodeFactory,
       [](platform::Object& asset) { platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset)); }});
  return true;
}();

}  // namespace

std::int32_t PersistentDataReader::ReadInt() {
  // Checked before each read, so a truncated file becomes a FormatError that the loader can
  // report.
  if (reader_.Remaining() < sizeof(std::int32_t)) throw platform::FormatError("the grid file ends early");
  return reader_.ReadI32();
}

// Starts after the element id, which the caller has already read. In version 2 a Number takes
// three values, 12 bytes: guide step, number, direction. Other versions have no guide step and the
// record keeps its default.
NodeRecord NodeRecord::Read(PersistentDataReader& reader, EProps kind, std::int32_t version, std::size_t armCount) {
  NodeRecord record;
  record.kind = kind;
  if (version == kWrittenVersion) record.guideIndex = reader.ReadInt();
  switch (kind) {
    case EProps::Board:
      record.dir = ReadDirection(reader);
      break;
    case EProps::Gear:
      break;
    case EProps::Rotate:
      // The arm count comes from the caller and not from the file. The reservation is capped by
      // what the file can still hold, so a large count runs into the early end of the file before
      // it claims much memory.
      record.show.reserve(std::min(armCount, reader.Remaining() / sizeof(std::int32_t)));
      for (std::size_t i = 0; i < armCount; ++i) record.show.push_back(reader.ReadInt());
      break;
    case EProps::Number:
      record.number = reader.ReadInt();
      record.dir = ReadDirection(reader);
      break;
  }
  return record;
}

// Must mirror Read value for value. The guide step is written unconditionally, which fits only
// files stamped with kWrittenVersion, and show must hold as many values as the reader's arm count.
void NodeRecord::Write(PersistentDataWriter& writer) const {
  writer.Write(guideIndex);
  switch (kind) {
    case EProps::Board:
      writer.Write(static_cast<std::int32_t>(dir));
      break;
    case EProps::Gear:
      break;
    case EProps::Rotate:
      for (std::int32_t value : show) writer.Write(value);
      break;
    case EProps::Number:
      writer.Write(number);
      writer.Write(static_cast<std::int32_t>(dir));
      break;
  }
}

void MapNode::Describe(platform::Type<MapNode>& type) {
  type.Field("width", &MapNode::width).Field("height", &MapNode::height);
}

// The inverse of the placement in SetNodeToMap, with the grid centred on the origin. In a grid 4
// wide, x = -0.5 with no offset gives floor(2 - 0.5) = column 1. Floor rather than a plain cast
// makes a spot just left of the grid column -1 instead of 0. The result is not clamped, so it may
// lie outside.
platform::Vector2Int MapNode::GetIndex(const Grid& grid, platform::Vector2 offset) const {
  const platform::Vector3 position = Transform().Position();
  const float halfWidth = static_cast<float>(GridWidth(grid)) / 2;
  const float halfHeight = static_cast<float>(GridHeight(grid)) / 2;
  return {static_cast<std::int32_t>(std::floor(offset.x + halfWidth + position.x)),
          static_cast<std::int32_t>(std::floor(offset.y + halfHeight + position.y))};
}

std::int32_t GridHeight(const Grid& grid) { return static_cast<std::int32_t>(grid.size()); }
// Only the first row is measured, so all rows must have the same length.
std::int32_t GridWidth(const Grid& grid) { return grid.empty() ? 0 : static_cast<std::int32_t>(grid[0].size()); }

Grid MapUtils::CreateEmptyMap(std::int32_t width, std::int32_t height, platform::Transform* background) {
  // Row by row: a grid of no rows makes no row of `width` cells either.
  Grid grid(static_cast<std::size_t>(std::max(height, 0)));
  for (auto& row : grid) row.resize(static_cast<std::size_t>(std::max(width, 0)));
  // The background is scaled by the sizes as given, while the grid treats negative ones as 0.
  if (background) background->SetLocalScale({static_cast<float>(width), static_cast<float>(height), 1});
  return grid;
}

void MapUtils::LoadFileToMap(std::span<const std::uint8_t> bytes, Grid& grid, platform::Transform* background,
                             MapNodeFactory& factory, NodeLists* lists) {
  // The lists get their full size before anything can return or throw, so they can be indexed by
  // kind even after a failed load.
  if (lists) {
    lists->clear();
    lists->resize(kPropsCount);
  }
  PersistentDataReader reader(bytes);
  const std::int32_t version = reader.ReadInt();
  // Such a file counts as nothing to load: the grid stays as it was and no error is raised, so the
  // overload with a name answers true.
  if (version < 1) return;
  // From here on the old elements are back in the factory, so a later failure does not bring the
  // previous grid back.
  ClearMap(&grid, factory);
  const std::int32_t width = reader.ReadInt();
  const std::int32_t height = reader.ReadInt();
  if (width < 0 || height < 0) {
    throw platform::FormatError("a grid of " + std::to_string(width) + " x " + std::to_string(height) + " cells");
  }
  // Multiplied in 64 bits, since 100000 x 100000 would overflow an int32. Every cell needs at
  // least its id, so a 3 x 4 grid with fewer than 48 bytes left is refused before any memory is
  // taken for it.
  const std::int64_t cells = std::int64_t{width} * height;
  const auto held = static_cast<std::int64_t>(reader.Remaining() / sizeof(std::int32_t));
  if (cells > held || (cells == 0 && height > kMaxEmptyRows)) {
    throw platform::FormatError("the grid file ends before its " + std::to_string(width) + " x " +
                                std::to_string(height) + " cells");
  }
  grid = CreateEmptyMap(width, height, background);
  for (std::int32_t row = 0; row < height; ++row) {
    for (std::int32_t column = 0; column < width; ++column) {
      const std::int32_t id = reader.ReadInt();
      // An id outside the factory's range, -1 included, leaves the cell alone and is taken to have
      // no record. Leaving it alone also keeps the further cells of a larger element that was
      // placed earlier.
      if (id < 0 || id >= factory.Count()) continue;
      MapNode* node = factory.Get(id);
      if (!node) throw platform::FormatError("the element template " + std::to_string(id) + " cannot be made");
      SetNodeToMap({column, row}, node, grid);
      // Runs even when SetNodeToMap refuses the cell, because the record must be consumed for the
      // next id to be read from the right place.
      node->Load(reader, version);
      node->Owner().SetName(std::to_string(column) + "-" + std::to_string(row));
      if (lists && id < kPropsCount) (*lists)[static_cast<std::size_t>(id)].emplace_back(node);
    }
  }
}

// Turns a platform error into a console line and false; other exceptions pass through. After false
// the grid may be partly filled.
bool MapUtils::LoadFileToMap(std::string_view name, std::span<const std::uint8_t> bytes, Grid& grid,
                             platform::Transform* background, MapNodeFactory& factory, NodeLists* lists) {
  try {
    LoadFileToMap(bytes, grid, background, factory, lists);
    return true;
  } catch (const platform::Error& e) {
    platform::Console::Error("the grid file " + std::string(name) + " was refused: " + e.what());
    return false;
  }
}

bool MapUtils::SetNodeToMap(platform::Vector2Int cell, MapNode* node, Grid& grid) {
  const std::int32_t width = GridWidth(grid);
  const std::int32_t height = GridHeight(grid);
  if (node) {
    // Done before the bounds check, so a refused node has moved all the same. Adding 0.5 aims at
    // the middle of the cell: in a 3 x 3 grid, cell (0, 0) lands at (-1, -1).
    node->Transform().SetPosition({static_cast<float>(cell.x) - static_cast<float>(width) / 2 + 0.5f,
                                   static_cast<float>(cell.y) - static_cast<float>(height) / 2 + 0.5f, 0});
  }
  // Sizes below 1 count as one cell. A null node empties just the given cell.
  const std::int32_t spanX = node ? std::max(node->width, 1) : 1;
  const std::int32_t spanY = node ? std::max(node->height, 1) : 1;
  // The whole footprint must fit or nothing is written. The sums are 64-bit so that a large cell
  // index plus the span cannot wrap round and pass.
  if (!Inside(grid, cell.x, cell.y) || std::int64_t{cell.x} + spanX > width || std::int64_t{cell.y} + spanY > height) {
    return false;
  }
  if (node) node->OnSetMap(cell);
  for (std::int32_t row = cell.y; row < cell.y + spanY; ++row) {
    for (std::int32_t column = cell.x; column < cell.x + spanX; ++column) {
      grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = node;
    }
  }
  return true;
}

// Collects the other active elements that the node would cover at this cell, each once even if it
// fills several of the cells. It appends to result without clearing it. Cells beyond the edge are
// skipped: a node 2 wide at column 3 of a 4-wide grid checks column 3 only.
void MapUtils::NodeCast(platform::Vector2Int cell, MapNode* node, const Grid& grid, std::vector<MapNode*>& result) {
  const std::int32_t spanX = node ? std::max(node->width, 1) : 1;
  const std::int32_t spanY = node ? std::max(node->height, 1) : 1;
  for (std::int64_t row = cell.y; row < std::int64_t{cell.y} + spanY; ++row) {
    for (std::int64_t column = cell.x; column < std::int64_t{cell.x} + spanX; ++column) {
      if (!Inside(grid, static_cast<std::int32_t>(column), static_cast<std::int32_t>(row))) continue;
      MapNode* found = grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].Get();
      if (!found || found == node || !IsActive(*found)) continue;
      if (std::find(result.begin(), result.end(), found) == result.end()) result.push_back(found);
    }
  }
}

// Finds the footprint through mapIndex, so that must be current; the cells there are emptied
// whatever they hold.
void MapUtils::ReleaseNode(MapNode* node, Grid& grid, MapNodeFactory& factory) {
  if (!node) return;
  const std::int32_t spanX = std::max(node->width, 1);
  const std::int32_t spanY = std::max(node->height, 1);
  for (std::int64_t row = node->mapIndex.y; row < std::int64_t{node->mapIndex.y} + spanY; ++row) {
    for (std::int64_t column = node->mapIndex.x; column < std::int64_t{node->mapIndex.x} + spanX; ++column) {
      if (!Inside(grid, static_cast<std::int32_t>(column), static_cast<std::int32_t>(row))) continue;
      grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].Reset();
    }
  }
  // Comes last because the factory may destroy the node, and the loop above still reads its
  // position and size.
  factory.Release(node->ID(), node);
}

// Releases each element once, however many cells it fills. Inactive ones are skipped, since pooled
// elements are inactive. The cells keep their handles, so the caller has to replace or empty the
// grid afterwards.
void MapUtils::ClearMap(Grid* grid, MapNodeFactory& factory) {
  if (!grid) return;
  std::vector<MapNode*> distinct;
  for (const auto& row : *grid) {
    for (const auto& cell : row) {
      MapNode* node = cell.Get();
      if (!node || !IsActive(*node)) continue;
      if (std::find(distinct.begin(), distinct.end(), node) == distinct.end()) distinct.push_back(node);
    }
  }
  for (MapNode* node : distinct) factory.Release(node->ID(), node);
}

// Row order, ids and records match what LoadFileToMap reads. An element whose mapIndex does not
// name a cell that holds it is not saved.
platform::Bytes MapUtils::SaveMapToBytes(const Grid& grid) {
  PersistentDataWriter writer;
  writer.Write(kWrittenVersion);
  const std::int32_t width = GridWidth(grid);
  const std::int32_t height = GridHeight(grid);
  writer.Write(width);
  writer.Write(height);
  for (std::int32_t row = 0; row < height; ++row) {
    for (std::int32_t column = 0; column < width; ++column) {
      MapNode* node = grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].Get();
      // An element of several cells is written once, at its origin.
      if (!node || node->ID() < 0 || node->mapIndex != platform::Vector2Int{column, row}) {
        writer.Write(kEmptyCell);
        continue;
      }
      writer.Write(node->ID());
      node->Save(writer);
    }
  }
  return writer.Take();
}

bool MapUtils::SaveMapToFile(const Grid& grid, const std::filesystem::path& path) {
  const platform::Bytes bytes = SaveMapToBytes(grid);
  if (platform::WriteFileAtomic(path, std::span<const std::uint8_t>(bytes))) return true;
  platform::Console::Error("the grid file " + path.string() + " could not be written");
  return false;
}

// A file that cannot be read leaves the grid untouched. No lists are filled on this path.
bool MapUtils::OpenLoadFileToMap(Grid& grid, platform::Transform* background, MapNodeFactory& factory,
                                 const std::filesystem::path& path) {
  const auto bytes = platform::ReadFileBytes(path);
  if (!bytes) {
    platform::Console::Error("the grid file " + path.string() + " cannot be read");
    return false;
  }
  return LoadFileToMap(path.string(), *bytes, grid, background, factory, nullptr);
}

std::filesystem::path MapUtils::DefaultFile() {
  return platform::Paths::PersistentData() / (std::string(FileName) + ".bytes");
}

// Builds a file from plain records, without scene elements. Cells are listed row by row: with a
// width of 3, entry 4 is column 1 of row 1.
platform::Bytes WriteGridFile(std::int32_t width, std::int32_t height,
                              const std::vector<std::optional<NodeRecord>>& cells) {
  if (width < 0 || height < 0 || cells.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("a grid file needs width x height cells");
  }
  PersistentDataWriter writer;
  writer.Write(kWrittenVersion);
  writer.Write(width);
  writer.Write(height);
  for (const auto& cell : cells) {
    if (!cell) {
      writer.Write(kEmptyCell);
      continue;
    }
    // The kind doubles as the template id on loading, so the factory's templates must stand in the
    // order of EProps.
    writer.Write(static_cast<std::int32_t>(cell->kind));
    cell->Write(writer);
  }
  return writer.Take();
}

void MapNodeFactory::Describe(platform::Type<MapNodeFactory>& type) {
  type.Field("prefabs", &MapNodeFactory::prefabs).Field("root", &MapNodeFactory::root);
}

// Only the templates are shared. The copy starts with no root and empty pools, so it cannot hand
// out idle elements of this factory.
std::unique_ptr<MapNodeFactory> MapNodeFactory::Copy() const {
  auto copy = std::make_unique<MapNodeFactory>();
  copy->prefabs = prefabs;
  return copy;
}

bool MapNodeFactory::IsIdle(const MapNode& node) const {
  return std::find(sets.begin(), sets.end(), node.Id()) != sets.end();
}

void MapNodeFactory::Init(platform::Transform* newRoot) {
  root = newRoot;
  // Idle elements of the earlier root are destroyed rather than carried over to the new one.
  Dispose();
  pools.assign(prefabs.size(), {});
}

MapNode* MapNodeFactory::Get(std::int32_t id) {
  if (id < 0 || id >= Count()) return nullptr;
  if (pools.size() < prefabs.size()) pools.resize(prefabs.size());
  auto& pool = pools[static_cast<std::size_t>(id)];
  MapNode* node = nullptr;
  // A pooled element may have been destroyed in the meantime; its handle then gives null and the
  // next one is tried. The last released is the first reused.
  while (!node && !pool.empty()) {
    node = pool.back().Get();
    pool.pop_back();
  }
  if (node) {
    // Taken off the idle list, or its next Release would be ignored as a repeat.
    std::erase(sets, node->Id());
  } else {
    const platform::Template* prefab = prefabs[static_cast<std::size_t>(id)].Get();
    if (!prefab) return nullptr;
    platform::SceneObject& made = prefab->Instantiate(root.Get());
    node = made.GetComponent<MapNode>();
    if (!node) {
      platform::Console::Error("the element template " + std::to_string(id) + " has no grid element at its root");
      platform::SceneObject::Destroy(&made);
      return nullptr;
    }
    // Release compares against this id to find the right pool; a reused element already has it.
    node->SetID(id);
  }
  node->Owner().SetActive(true);
  platform::Transform* parent = root.Get();
  node->Transform().SetParent(parent);
  const platform::Vector3 scale = parent ? parent->LocalScale() : platform::Vector3(1, 1, 1);
  // Cancels the root's own scale: under a root scaled 0.5 the element gets 2 and keeps its size. A
  // zero axis gives 1 to avoid a division by zero.
  const auto inverse = [](float s) { return s == 0 ? 1.0f : 1.0f / s; };
  node->Transform().SetLocalScale({inverse(scale.x), inverse(scale.y), inverse(scale.z)});
  return node;
}

void MapNodeFactory::Release(std::int32_t id, MapNode* node) {
  if (!node) return;
  // An element that does not belong to the pool of this id is destroyed, since pooling it would
  // later hand out the wrong kind.
  if (id < 0 || id >= Count() || id != node->ID()) {
    platform::SceneObject::Destroy(&node->Owner());
    return;
  }
  // A second release is ignored; otherwise the element would sit in the pool twice and be given to
  // two cells.
  if (IsIdle(*node)) return;
  if (pools.size() < prefabs.size()) pools.resize(prefabs.size());
  sets.push_back(node->Id());
  node->Transform().SetParent(root.Get());
  node->Owner().SetActive(false);
  pools[static_cast<std::size_t>(id)].emplace_back(node);
}

// Destroys idle elements only; those in use stay with their grid. Both containers describe the
// same elements and are emptied together, and Get sizes the pools again when needed.
void MapNodeFactory::Dispose() {
  for (auto& pool : pools) {
    for (auto& idle : pool) {
      if (MapNode* node = idle.Get()) platform::SceneObject::Destroy(&node->Owner());
    }
  }
  pools.clear();
  sets.clear();
}

}  // namespace mq::VezOzired

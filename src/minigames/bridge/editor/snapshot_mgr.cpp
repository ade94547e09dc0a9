/*
 * Captures the bridge under construction as a record, converts such records to and from JSON, and
 * rebuilds the scene from them. Data runs from GridMgr and SupportsMgr through
 * SnapshotMap::FromScene into _curMap, and back through Rebuild into the same two managers.
 * _curMap and _saveMapStack are the shared state: a step that can be undone pushes the old current
 * record before the new one is set, and PreStop pops it again. The JSON readers signal bad input
 * with FormatError, which FromJson turns into an empty result.
 */
#include "minigames/bridge/editor/snapshot_mgr.h"

#include "minigames/bridge/game/config_mgr.h"
#include "minigames/bridge/level/poly_level_mgr.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"
#include "platform/io/preferences.h"
#include "platform/reflect/json_utility.h"

namespace RaruzaDevi::QoVedeRedodu::UI {

HRX_REGISTER(SnapshotMgr);

namespace {

using platform::FieldKind;
using platform::Value;
using platform::ValueList;
using platform::ValueMap;

// Takes both number forms a parsed value can hold, so 3 and 3.5 both end up as float; a value of
// another type throws FormatError.
float Number(const Value& value) {
  if (value.Is<double>()) return static_cast<float>(value.As<double>());
  if (value.Is<std::int64_t>()) return static_cast<float>(value.As<std::int64_t>());
  throw platform::FormatError("expected a number");
}

// A JSON value as the field's kind wants it: float pairs from {"x", "y"}, whole numbers as floats.
Value AsKind(const Value& value, FieldKind kind) {
  switch (kind) {
    case FieldKind::kVector2: {
      if (!value.Is<ValueMap>()) throw platform::FormatError("expected a record of x and y");
      const ValueMap& map = value.As<ValueMap>();
      const Value* x = map.Find("x");
      const Value* y = map.Find("y");
      // A missing coordinate reads as 0 instead of failing: {"x": 2} gives (2, 0).
      return platform::Vector2{x ? Number(*x) : 0.0f, y ? Number(*y) : 0.0f};
    }
    case FieldKind::kFloat:
      return static_cast<double>(Number(value));
    case FieldKind::kBool:
      if (!value.Is<bool>()) throw platform::FormatError("expected true or false");
      return value;
    case FieldKind::kString:
      if (!value.Is<std::string>()) throw platform::FormatError("expected a text");
      return value;
    default:
      throw platform::FormatError("a member of a kind records do not hold");
  }
}

// Fills the plain fields the record's description names.
template <class R>
R ReadRecord(const Value& value) {
  if (!value.Is<ValueMap>()) throw platform::FormatError("expected a record");
  R record;
  const platform::TypeInfo& type = platform::TypeOf<R>();
  for (const auto& [key, member] : value.As<ValueMap>().entries) {
    const platform::FieldInfo* field = type.FindField(key);
    // Unknown keys, members without a setter and lists are passed over, but a known key whose
    // value has the wrong kind throws out of AsKind and rejects the entire record.
    if (!field || !field->set || field->kind == FieldKind::kList) continue;
    field->set(&record, AsKind(member, field->kind));
  }
  return record;
}

template <class R>
std::vector<R> ReadList(const ValueMap& map, std::string_view key) {
  std::vector<R> out;
  const Value* list = map.Find(key);
  // An absent or empty value means no entries, while a value that is not a list is an error. One
  // bad element throws too, so the caller does not get a partly filled list.
  if (!list || list->IsEmpty()) return out;
  if (!list->Is<ValueList>()) throw platform::FormatError("expected a list");
  for (const Value& element : list->As<ValueList>()) out.push_back(ReadRecord<R>(element));
  return out;
}

}  // namespace

// These names are the JSON keys ToJson writes. FromJson looks them up through its own literals, so
// a renamed key has to change in both places.
void SnapshotMap::Describe(platform::Type<SnapshotMap>& type) {
  type.Field("levelGuid", &SnapshotMap::levelGuid)
      .Field("savePoints", &SnapshotMap::savePoints)
      .Field("saveConnections", &SnapshotMap::saveConnections);
}

SnapshotMap SnapshotMap::FromScene() {
  SnapshotMap map;
  if (auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>()) {
    for (const auto& [key, member] : graph->connections) {
      GridPoint* a = key->a.Get();
      GridPoint* b = key->b.Get();
      // An edge with an end that no longer resolves has no position to store and is left out. A
      // member that is gone or has no template still keeps its two positions, with an empty
      // referName.
      if (!a || !b) continue;
      const Supports* m = member.Get();
      map.saveConnections.push_back(
          {a->posInGrid(), b->posInGrid(), m && m->selfPrefabRefer ? m->selfPrefabRefer->name : std::string()});
    }
  }
  if (auto* grid = ZelG::ZelGame::GetMgr<GridMgr>()) {
    for (const auto& [key, point] : grid->allPoints.entries()) {
      if (point) map.savePoints.push_back({point->posInGrid(), point->notStatic});
    }
  }
  return map;
}

std::string SnapshotMap::ToJson() const { return platform::JsonUtility::ToJson(platform::TypeOf<SnapshotMap>(), this); }

std::optional<SnapshotMap> SnapshotMap::FromJson(std::string_view json) {
  try {
    const Value parsed = platform::JsonUtility::FromJson(json);
    const ValueMap& map = parsed.As<ValueMap>();
    SnapshotMap out;
    if (const Value* guid = map.Find("levelGuid"); guid && !guid->IsEmpty()) {
      out.levelGuid = AsKind(*guid, FieldKind::kString).As<std::string>();
    }
    out.savePoints = ReadList<SnapshotPoint>(map, "savePoints");
    out.saveConnections = ReadList<SnapshotConnection>(map, "saveConnections");
    return out;
  } catch (const platform::FormatError&) {
    // The record being filled is dropped here, so a caller gets a complete record or nothing.
    return std::nullopt;
  }
}

void SnapshotMgr::Describe(platform::Type<SnapshotMgr>& type) {
  using Args = std::span<const Value>;
  type.Method("Snapshot", [](SnapshotMgr& self, Args) {
    self.Snapshot();
    return Value();
  });
  type.Method("PreStop", [](SnapshotMgr& self, Args) {
    self.PreStop();
    return Value();
  });
  type.Method("ClearCurMap", [](SnapshotMgr& self, Args) {
    self.ClearCurMap();
    return Value();
  });
  type.Method("SyncCurrentMap", [](SnapshotMgr& self, Args) {
    self.SyncCurrentMap();
    return Value();
  });
  type.Method("LoadMapFroLevelMap", [](SnapshotMgr& self, Args args) {
    self.LoadMapFroLevelMap(args.empty() ? std::string() : args[0].As<std::string>());
    return Value();
  });
  type.Method("LoadMapFromDisk", [](SnapshotMgr& self, Args args) {
    if (args.size() < 2) throw platform::FormatError("LoadMapFromDisk(levelIndex, gameVersion)");
    self.LoadMapFromDisk(static_cast<int>(args[0].As<std::int64_t>()), args[1].As<std::string>());
    return Value();
  });
}

// Replaces the current record without touching the undo stack; a caller that wants the old one
// kept must push it first, as Snapshot and ClearCurMap do.
void SnapshotMgr::SetCurMap(std::optional<SnapshotMap> map) {
  _curMap = std::move(map);
  platform::Console::Info("set curmap");
}

std::string SnapshotMgr::GetLevelGuid() const {
  auto* levels = ZelG::ZelGame::GetMgr<PolyLevelMgr>();
  PolyLevel* prefab = levels ? levels->curLevelPrefab.Get() : nullptr;
  return prefab ? prefab->levelGuid().value_or(std::string()) : std::string();
}

void SnapshotMgr::Snapshot() {
  // The first commit finds no current record and pushes nothing. After commits A and B the stack
  // holds A and _curMap holds B, so PreStop brings A back.
  if (_curMap) _saveMapStack.push_back(*_curMap);
  SnapshotMap map = SnapshotMap::FromScene();
  map.levelGuid = GetLevelGuid();
  SetCurMap(std::move(map));
  if (auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>()) graph->RecacMoney(0);
}

// Points are restored before members, because the second call looks up the ends of its members in
// the grid.
void SnapshotMgr::Rebuild(const SnapshotMap& map) {
  if (auto* grid = ZelG::ZelGame::GetMgr<GridMgr>()) grid->SyncGridPointSnapShot(map.savePoints);
  if (auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>()) graph->SyncConnectionSnapShot(map.saveConnections);
}

void SnapshotMgr::ResetToLevel() {
  if (auto* grid = ZelG::ZelGame::GetMgr<GridMgr>()) grid->SetAsDefault();
  if (auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>()) graph->SetAsDefault();
  // Scanned after both managers are reset, so the new current record describes the level's default
  // and not the construction before it.
  SnapshotMap map = SnapshotMap::FromScene();
  map.levelGuid = GetLevelGuid();
  SetCurMap(std::move(map));
}

void SnapshotMgr::PreStop() {
  if (_saveMapStack.empty()) return;
  // The record leaves the stack before the rebuild, and the current one is later overwritten, not
  // pushed, so an undo cannot be redone.
  SnapshotMap top = std::move(_saveMapStack.back());
  _saveMapStack.pop_back();
  Rebuild(top);
  top.levelGuid = GetLevelGuid();
  SetCurMap(std::move(top));
}

void SnapshotMgr::ClearCurMap() {
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  // Both managers must exist and report their default to stop here; if one is missing, the reset
  // still runs.
  if (grid && graph && grid->isDefault() && graph->isDefault()) return;
  if (_curMap) _saveMapStack.push_back(*_curMap);
  ResetToLevel();
}

void SnapshotMgr::SyncCurrentMap() {
  if (!_curMap) return;
  // A private copy, so nothing that runs during the rebuild can alter the record through _curMap
  // while it is being replayed.
  const SnapshotMap map = *_curMap;
  Rebuild(map);
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  // Asked after the rebuild, since it judges the restored grid. False is the mismatch case: the
  // record goes to the undo stack and the level's default becomes current.
  if (grid && !grid->JudgePointNotSame()) {
    platform::Console::Info("not same, maybe level has changed");
    _saveMapStack.push_back(map);
    ResetToLevel();
  }
}

void SnapshotMgr::LoadMapFroLevelMap(const std::string& json) {
  platform::Console::Info(json);
  if (std::optional<SnapshotMap> map = SnapshotMap::FromJson(json)) {
    // This makes the record current without building it; SyncCurrentMap brings it into the scene.
    SetCurMap(std::move(map));
    return;
  }
  ResetToLevel();
}

void SnapshotMgr::LoadMapFromDisk(int levelIndex, const std::string& gameVersion) {
  platform::Console::Info(platform::Format("loading:{0}:{1}:poly_snapshot_map", gameVersion, levelIndex));
  ResetToLevel();
}

void SnapshotMgr::ClearPreferences() {
  auto* config = ZelG::ZelGame::GetMgr<ConfigMgr>();
  const std::string version = config ? config->gameVersion : std::string();
  const std::string playerKey = version + std::string(ConfigMgr::kPlayerDataSuffix);
  platform::Console::Info("Delete " + playerKey);
  platform::Preferences::DeleteKey(playerKey);
  // Covers levels 0 to 48 of the running version alone; level 3 of version V has the key
  // V:3:poly_snapshot_map.
  for (int level = 0; level < kStoredLevels; ++level) {
    const std::string key = platform::Format("{0}:{1}:poly_snapshot_map", version, level);
    platform::Console::Info(key);
    platform::Preferences::DeleteKey(key);
  }
}

}  // namespace RaruzaDevi::QoVedeRedodu::UI

/*
 * Turns the level table and the list of grid files into lookups by level number and by position.
 * StaticPool::OnCreate makes itself the current instance, builds a LevelStatic from the table's
 * bytes and registers it, which also parses it. LevelMgr::Init then copies one level's row out of
 * that table, so the pool must exist first or the level gets no row. LevelConfigs works apart from
 * both: its codec stores only asset paths and resolves them back to text assets on reading.
 */
#include "minigames/puzzle/vezozired/level_data.h"

#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace mq::VezOzired {

HRX_REGISTER(LevelStaticItem);
HRX_REGISTER(StaticPool);
HRX_REGISTER(LevelConfigs);

namespace {

struct PoolState {
  platform::Handle<StaticPool> s_instance;
};
platform::RunLocal<PoolState> g_pool;

// Archive form: an int32 count and the grid files' paths.
void EncodeConfigs(const platform::Object& asset, platform::BinaryWriter& writer) {
  const auto& configs = dynamic_cast<const LevelConfigs&>(asset);
  writer.WriteI32(static_cast<std::int32_t>(configs.maps.size()));
  for (const auto& map : configs.maps) writer.WriteString7(platform::AssetRefPath(map.Get()));
}

platform::Object& DecodeConfigs(platform::BinaryReader& reader, const std::string& path,
                                const platform::AssetResolver& resolve) {
  const std::int32_t count = reader.ReadI32();
  // Each path takes at least its length byte.
  if (count < 0 || static_cast<std::size_t>(count) > reader.Remaining()) {
    // Refusing the count here keeps a damaged header from driving the loop: a count of 100 with 40
    // bytes left cannot be genuine, since even empty paths would need 100 bytes.
    throw platform::FormatError("a level list of " + std::to_string(count) + " grid files");
  }
  auto made = std::make_unique<LevelConfigs>();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string file = reader.ReadString7();
    const platform::Handle<platform::Object> asset = resolve ? resolve(file) : platform::Handle<platform::Object>();
    // An entry is appended even when there is no resolver and the handle is empty, so later files
    // keep their positions, which the level table refers to by number.
    made->maps.push_back(asset.As<platform::TextAsset>());
  }
  return platform::AssetStore::Adopt(std::move(made), path);
}

// The lambda runs while this file's statics are initialised, so the codec is registered without
// any call from elsewhere; the bool exists only to give it something to initialise.
[[maybe_unused]] const bool g_level_configs_codec = [] {
  platform::AssetCodecs::Register(
      {std::string(LevelConfigs::kTypeName), EncodeConfigs, DecodeConfigs,
       [](platform::Object& asset) { platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset)); }});
  return true;
}();

}  // namespace

void LevelStaticItem::Describe(platform::Type<LevelStaticItem>& type) {
  type.Field("m_selfIndex", &LevelStaticItem::m_selfIndex)
      .Field("m_id", &LevelStaticItem::m_id)
      .Field("m_levelIndex", &LevelStaticItem::m_levelIndex);
}

void StaticPool::Describe(platform::Type<StaticPool>& type) { type.Field("levelObj", &StaticPool::levelObj); }

StaticPool* StaticPool::Instance() { return g_pool->s_instance.Get(); }

void StaticPool::OnCreate() {
  // Set before the table is read, so a live instance can still lack its level table. That is why
  // LevelMgr::Init tests Has as well as the pointer.
  g_pool->s_instance = this;
  m_mapInstance.clear();
  const platform::TextAsset* table = levelObj.Get();
  if (!table) {
    platform::Console::Error("StaticPool: no level table is set");
    return;
  }
  try {
    Register(std::make_unique<LevelStatic>(table->bytes));
  } catch (const platform::Error& e) {
    platform::Console::Error("StaticPool: the level table " + table->Path() + " was refused: " + e.what());
  }
}

void StaticPool::OnDestroy() {
  m_mapInstance.clear();
  // A pool created later may have taken over as the instance; the test keeps the older pool's end
  // from clearing the newer one.
  if (g_pool->s_instance.Get() == this) g_pool->s_instance.Reset();
}

void StaticPool::Register(std::string typeName, std::unique_ptr<MiniGameCommon::IStatic> table) {
  if (m_mapInstance.contains(typeName)) throw platform::DuplicateKey("a second table " + typeName);
  // Parsing comes before the insertion, so a table that throws is destroyed with its pointer and
  // the map stays as it was.
  table->Parse();
  m_mapInstance.emplace(std::move(typeName), std::move(table));
}

MiniGameCommon::IStatic& StaticPool::Find(std::string_view typeName) {
  const auto it = m_mapInstance.find(typeName);
  if (it == m_mapInstance.end()) throw platform::MissingKey("no table " + std::string(typeName) + " is registered");
  return *it->second;
}

void LevelMgr::Init(std::int32_t id) {
  levelId = id;
  // Dropped before the lookup, so a level without a row does not go on with the previous level's.
  levelItem.reset();
  StaticPool* pool = StaticPool::Instance();
  if (!pool || !pool->Has<LevelStatic>()) {
    platform::Console::Warning("LevelMgr: there is no level table for level " + std::to_string(id));
    return;
  }
  // The row is copied, so it stays valid after the pool and its tables are gone.
  if (const LevelStaticItem* row = pool->Get<LevelStatic>().GetByKey(id)) levelItem = *row;
}

void LevelConfigs::Describe(platform::Type<LevelConfigs>& type) { type.Field("maps", &LevelConfigs::maps); }

// The index counts from 0 while m_levelIndex counts from 1: level index 1 means maps[0], and with
// three maps an index of 3 gives null.
platform::TextAsset* LevelConfigs::GetMap(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= maps.size()) return nullptr;
  return maps[static_cast<std::size_t>(index)].Get();
}

}  // namespace mq::VezOzired

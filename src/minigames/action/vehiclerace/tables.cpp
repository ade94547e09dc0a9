/*
 * Turns the CSV text assets into tables and answers the race's row lookups. When the pool is
 * created it picks assets by name, parses each table and stores it under its type name. The static
 * lookups then go through the pool of the open race, which owns the tables until it is destroyed.
 */
#include "minigames/action/vehiclerace/tables.h"

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"

namespace mq::VuvozIvarIrezovo {

HRX_REGISTER(StaticPool);

namespace {

struct PoolState {
  platform::Handle<StaticPool> s_instance;
};
platform::RunLocal<PoolState> g_pool;

// The span borrows the asset's bytes without copying them, so it is valid only while the asset
// keeps them.
std::span<const std::uint8_t> BytesOf(const platform::TextAsset& asset) {
  return {reinterpret_cast<const std::uint8_t*>(asset.bytes.data()), asset.bytes.size()};
}

}  // namespace

void PartStaticItem::Describe(platform::Type<PartStaticItem>& type) {
  type.Field("m_selfIndex", &PartStaticItem::m_selfIndex)
      .Field("m_id", &PartStaticItem::m_id)
      .Field("m_lv", &PartStaticItem::m_lv)
      .Field("m_type", &PartStaticItem::m_type)
      .Field("m_uiSpeed", &PartStaticItem::m_uiSpeed)
      .Field("m_actualSpeed", &PartStaticItem::m_actualSpeed)
      .Field("m_model", &PartStaticItem::m_model)
      .Field("m_priority", &PartStaticItem::m_priority);
}

void LevelStaticItem::Describe(platform::Type<LevelStaticItem>& type) {
  type.Field("m_selfIndex", &LevelStaticItem::m_selfIndex)
      .Field("m_id", &LevelStaticItem::m_id)
      .Field("m_lv", &LevelStaticItem::m_lv)
      .Field("m_aiSpeed", &LevelStaticItem::m_aiSpeed)
      .Field("m_aiCollectPro", &LevelStaticItem::m_aiCollectPro)
      .Field("m_aiAvoidPro", &LevelStaticItem::m_aiAvoidPro)
      .Field("m_cameraColor", &LevelStaticItem::m_cameraColor)
      .Field("m_fogColor", &LevelStaticItem::m_fogColor)
      .Field("m_difficulty", &LevelStaticItem::m_difficulty)
      .Field("m_aiAction", &LevelStaticItem::m_aiAction);
}

const PartStaticItem* PartStatic::Get(std::int32_t position) const {
  // The negative test comes first because the cast to size_t would turn -1 into a huge number.
  // With 5 rows, positions 0 to 4 are valid and 5 gives null. The returned pointer points into the
  // table's own storage and must not outlive it.
  if (position < 0 || position >= m_count || static_cast<std::size_t>(position) >= m_datas.size()) return nullptr;
  return &m_datas[static_cast<std::size_t>(position)];
}

void StaticPool::Describe(platform::Type<StaticPool>& type) { type.Field("configAssets", &StaticPool::configAssets); }

StaticPool* StaticPool::Instance() { return g_pool->s_instance.Get(); }

void StaticPool::OnCreate() {
  g_pool->s_instance = this;
  m_mapInstance.clear();
  for (const auto& handle : configAssets) {
    const platform::TextAsset* asset = handle.Get();
    // An empty slot in the asset list is passed over.
    if (!asset) continue;
    if (asset->Name() == "part") {
      Register(std::make_unique<PartStatic>(BytesOf(*asset)));
    } else if (asset->Name() == "level") {
      Register(std::make_unique<LevelStatic>(BytesOf(*asset)));
    }
  }
}

void StaticPool::OnDestroy() {
  m_mapInstance.clear();
  if (g_pool->s_instance.Get() == this) g_pool->s_instance.Reset();
}

void StaticPool::RegisterAs(std::string name, std::unique_ptr<MiniGameCommon::IStatic> table) {
  // The duplicate test runs before parsing, and the table is stored only after Parse returns. If
  // either step throws, the map stays as it was.
  if (m_mapInstance.count(name)) throw platform::DuplicateKey("table " + name + " registered twice");
  table->Parse();
  m_mapInstance.emplace(std::move(name), std::move(table));
}

MiniGameCommon::IStatic& StaticPool::GetByName(std::string_view name) const {
  // The map's transparent comparator lets find take the string_view without building a string.
  const auto it = m_mapInstance.find(name);
  if (it == m_mapInstance.end()) throw platform::MissingKey("table " + std::string(name) + " is not registered");
  return *it->second;
}

const PartStatic* StaticPool::Parts() {
  StaticPool* pool = Instance();
  // Has is asked first because Get raises MissingKey for an absent table, while callers of this
  // lookup expect null.
  if (!pool || !pool->Has(PartStatic::kTypeName)) return nullptr;
  return &pool->Get<PartStatic>();
}

const PartStaticItem* StaticPool::Part(std::int32_t id) {
  const PartStatic* parts = Parts();
  return parts ? parts->GetByKey(id) : nullptr;
}

const LevelStaticItem* StaticPool::LevelRow(std::int32_t id) {
  StaticPool* pool = Instance();
  if (!pool) return nullptr;
  return pool->Get<LevelStatic>().GetByKey(id);
}

}  // namespace mq::VuvozIvarIrezovo

/*
 * Reads and checks the level rows and keeps the registry of parsed tables. CheckLevelRow runs a
 * row's map id and step names through the same parsers the header offers to callers, so a row it
 * accepts can be read apart without failure. StaticPool publishes itself through g_pool while it
 * lives and owns the tables filed in it.
 */
#include "minigames/puzzle/sawcutting/level_data.h"

#include <charconv>

#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace mq::VezevAziririve {

HRX_REGISTER(LevelStaticItem);
HRX_REGISTER(FogInfo);
HRX_REGISTER(StaticPool);

namespace {

struct PoolState {
  platform::Handle<StaticPool> s_instance;
};
platform::RunLocal<PoolState> g_pool;

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Keeps empty parts, so "a__b" gives three parts and an empty text gives one; ParseStepName
// depends on this to reject such names. The parts are views into the text, which must outlive
// them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The whole text must be the number: "90" gives 90, while "90x", " 90", "+90" and values beyond 32
// bits give nothing. A leading minus is accepted, so callers check the range themselves.
std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

void LevelStaticItem::Describe(platform::Type<LevelStaticItem>& type) {
  type.Field("m_selfIndex", &LevelStaticItem::m_selfIndex)
      .Field("m_id", &LevelStaticItem::m_id)
      .Field("m_mapId", &LevelStaticItem::m_mapId)
      .Field("m_step1", &LevelStaticItem::m_step1)
      .Field("m_step2", &LevelStaticItem::m_step2)
      .Field("m_step3", &LevelStaticItem::m_step3)
      .Field("m_step4", &LevelStaticItem::m_step4)
      .Field("m_step5", &LevelStaticItem::m_step5);
}

std::vector<std::string> LevelStaticItem::StepNames() const {
  // Step 1 goes in even when empty, so CheckLevelRow tests it before asking for the names.
  std::vector<std::string> names{m_step1};
  for (const std::string* step : {&m_step2, &m_step3, &m_step4, &m_step5}) {
    if (!step->empty()) names.push_back(*step);
  }
  return names;
}

// "Board_02_90" gives full "board_02_90", key "board_02" and angle 90.
std::optional<StepName> ParseStepName(std::string_view name) {
  const std::string lower = AsciiLower(name);
  const std::vector<std::string_view> parts = Split(lower, '_');
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  for (std::string_view part : parts) {
    if (part.empty()) return std::nullopt;
  }
  StepName step;
  // Copied, not moved, because the parts still point into lower.
  step.full = lower;
  step.key = std::string(parts[0]) + "_" + std::string(parts[1]);
  if (parts.size() == 3) {
    step.angle = ParseDecimal(parts[2]);
    if (!step.angle) return std::nullopt;
  }
  return step;
}

// Unturned, a board covers x from -14 to 0 and y from 0 to 14. A turn by 90 degrees brings it to y
// from -14 to 0, so adding 14 to y restores the square. Other angles, including -90 and 450, get
// no offset.
platform::Vector3 RotatedBoardOffset(std::int32_t angle) {
  switch (angle) {
    case 90:
      return {0, 14, 0};
    case 180:
      return {-14, 14, 0};
    case 270:
      return {-14, 0, 0};
    default:
      return {0, 0, 0};
  }
}

std::optional<std::int32_t> ParseMapId(std::string_view mapId) {
  const std::optional<std::int32_t> map = ParseDecimal(mapId);
  if (!map || *map < 1 || *map > kMapCount) return std::nullopt;
  return map;
}

// Stops at the first problem found, and tests for the null row before anything reads from it.
std::optional<std::string> CheckLevelRow(std::int32_t levelId, const LevelStaticItem* row) {
  const std::string level = "saw-cutting level " + std::to_string(levelId) + ": ";
  if (!row) return level + "the level table has no row for it";
  if (!ParseMapId(row->m_mapId)) {
    return level + "map \"" + row->m_mapId + "\" is not a map number from 1 to " + std::to_string(kMapCount);
  }
  if (row->m_step1.empty()) return level + "it has no first board";
  std::vector<std::string> keys;
  for (const std::string& name : row->StepNames()) {
    const std::optional<StepName> step = ParseStepName(name);
    if (!step) return level + "board \"" + name + "\" is not a name of the form template_index or template_index_angle";
    for (const std::string& key : keys) {
      // Compares keys without the angle, so "a_1_90" and "a_1_180" in one row count as the same
      // template used twice.
      if (key == step->key) return level + "board template \"" + step->key + "\" is used twice";
    }
    keys.push_back(step->key);
  }
  return std::nullopt;
}

void FogInfo::Describe(platform::Type<FogInfo>& type) {
  type.Field("sceneFogColor", &FogInfo::sceneFogColor)
      .Field("sceneFogMode", &FogInfo::sceneFogMode)
      .Field("sceneFogStartDistance", &FogInfo::sceneFogStartDistance)
      .Field("sceneFogEndDistance", &FogInfo::sceneFogEndDistance);
}

StaticPool* StaticPool::Instance() { return g_pool->s_instance.Get(); }

void StaticPool::OnCreate() {
  g_pool->s_instance = this;
  m_mapInstance.clear();
}

void StaticPool::OnDestroy() {
  m_mapInstance.clear();
  // Cleared only if this registry is still the published one, so destroying an older registry
  // after a newer one was created leaves the newer in place.
  if (g_pool->s_instance.Get() == this) g_pool->s_instance.Reset();
}

void StaticPool::Register(std::string typeName, std::unique_ptr<MiniGameCommon::IStatic> table) {
  if (m_mapInstance.contains(typeName)) throw platform::DuplicateKey("a second table " + typeName);
  // Parsed before it is filed, so a table whose parsing throws never enters the registry.
  table->Parse();
  m_mapInstance.emplace(std::move(typeName), std::move(table));
}

// Get casts the result to the class that owns the name, so a table must be filed under its own
// class's kTypeName. The reference lasts only as long as the registry keeps the table.
MiniGameCommon::IStatic& StaticPool::Find(std::string_view typeName) {
  const auto it = m_mapInstance.find(typeName);
  if (it == m_mapInstance.end()) throw platform::MissingKey("no table " + std::string(typeName) + " is registered");
  return *it->second;
}

}  // namespace mq::VezevAziririve

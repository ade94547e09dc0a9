/*
 * Carries callbacks between the race's behaviours in a table keyed by event code, and answers
 * questions about physics layers and the screen. Adding and removing check the code's signature
 * first and raise before the table is touched, while a broadcast runs on a copy. Layers are looked
 * up, or named, at first use and then stay fixed.
 */
#include "minigames/action/vehiclerace/events.h"

#include <algorithm>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/render/display.h"
#include "platform/scene/layers.h"

namespace mq::VuvozIvarIrezovo {

namespace {

// Puts values in place of {0} to {9}: "a{1}b" with the values x and y gives "ayb". An index
// without a value leaves nothing in its place; other braces are copied as they stand.
std::string Fill(std::string_view pattern, std::initializer_list<std::string> values) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '0');
      if (index < values.size()) out += *(values.begin() + static_cast<std::ptrdiff_t>(index));
      i += 2;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

constexpr int kFirstUserLayer = 6;
constexpr int kLayerCount = 32;

// A name the app has not given a layer takes its preferred layer when that is free (the race's templates are
// written for those), else the first free user layer.
int ResolveLayer(std::string_view name, int preferred) {
  if (const int layer = platform::Layers::NameToLayer(name); layer >= 0) return layer;
  if (platform::Layers::LayerToName(preferred).empty()) {
    platform::Layers::SetName(preferred, std::string(name));
    return preferred;
  }
  for (int layer = kFirstUserLayer; layer < kLayerCount; ++layer) {
    if (!platform::Layers::LayerToName(layer).empty()) continue;
    platform::Layers::SetName(layer, std::string(name));
    return layer;
  }
  platform::Console::Error("No free layer for \"" + std::string(name) + "\"");
  return 0;
}

struct TouchLimit {
  float limit = 1000;
};
platform::RunLocal<TouchLimit> g_touchLimit;

}  // namespace

void EventManager::Add(std::int32_t code, std::string typeName, const std::type_info& type, std::any callback) {
  auto found = m_eventTable.find(code);
  // The signature binds only while callbacks are held. The check comes before the table is
  // written, so a refused add leaves no empty entry behind.
  if (found != m_eventTable.end() && !found->second.callbacks.empty() && *found->second.type != type) {
    throw platform::Error(Fill("尝试为事件{0}添加不同类型的委托，当前事件所对应的委托是{1}，要添加的委托类型为{2}",
                               {std::to_string(code), found->second.typeName, typeName}));
  }
  Entry& entry = m_eventTable[code];
  entry.type = &type;
  entry.typeName = std::move(typeName);
  entry.callbacks.push_back(std::move(callback));
}

EventManager::Entry& EventManager::CheckRemove(std::int32_t code, const std::string& typeName,
                                               const std::type_info& type) {
  const auto found = m_eventTable.find(code);
  if (found == m_eventTable.end()) throw platform::Error(Fill("移除监听错误：没有事件码{0}", {std::to_string(code)}));
  Entry& entry = found->second;
  if (entry.callbacks.empty()) {
    throw platform::Error(Fill("移除监听错误：事件{0}没有对应的委托", {std::to_string(code)}));
  }
  // Remove casts the stored callbacks to its own type, which holds only because a differing
  // signature raises here first.
  if (*entry.type != type) {
    throw platform::Error(Fill("移除监听错误：尝试为事件{0}移除不同类型的委托，当前委托类型为{1}，要移除的委托类型为{2}",
                               {std::to_string(code), entry.typeName, typeName}));
  }
  return entry;
}

std::vector<std::any> EventManager::Snapshot(std::int32_t code, const std::type_info& type) const {
  const auto found = m_eventTable.find(code);
  if (found == m_eventTable.end()) return {};
  if (found->second.callbacks.empty()) return {};
  if (*found->second.type != type) {
    throw platform::Error(Fill("广播事件错误：事件{0}对应委托具有不同的类型", {std::to_string(code)}));
  }
  // Broadcast loops over this copy, so a callback may add or remove listeners meanwhile; one
  // removed during the loop is still called in that round.
  return found->second.callbacks;
}

std::size_t EventManager::ListenerCount(std::int32_t code) const {
  const auto found = m_eventTable.find(code);
  return found == m_eventTable.end() ? 0 : found->second.callbacks.size();
}

int LayerDefine::LAYER_TERRAIN() {
  // The static keeps the layer of the first call, so a later change of layer names has no effect
  // here.
  static const int layer = ResolveLayer("image_effect", 24);
  return layer;
}
int LayerDefine::LAYER_PLAYER() {
  static const int layer = ResolveLayer("aircraft", 25);
  return layer;
}
int LayerDefine::LAYER_OBSTACLE() {
  static const int layer = ResolveLayer("building", 26);
  return layer;
}
int LayerDefine::LAYER_COLLECTABLE() {
  static const int layer = ResolveLayer("domain", 27);
  return layer;
}

bool Utils::isDPIAvailable() {
  const float dpi = platform::Screen::Dpi();
  return dpi > 100 && dpi < 1500;
}

float Utils::GetScreenTouchMultiplier() {
  if (isDPIAvailable()) return 326.0f / platform::Screen::Dpi();
  // The maximum with 1 keeps a height of zero from dividing by zero. A height of 667 gives 2, as
  // does a density of 163 above.
  return 1334.0f / static_cast<float>(std::max(1, platform::Screen::Height()));
}

float Utils::GetScreenTouchLimit(bool recalculate, float fps) {
  float& limit = g_touchLimit->limit;
  if (recalculate) {
    limit = 1000;
    if (isDPIAvailable() && fps > 0) {
      const float inches = static_cast<float>(platform::Screen::Height()) / platform::Screen::Dpi();
      // At 60 frames a second a screen 2.3006134 inches high gives 150, at 30 frames 300. The
      // floor of 75 applies to the result only: 120 frames on a screen twice as high store about
      // 45 and return 75.
      limit = 60.0f / fps * (150.0f / ((inches / 2.3006134f - 1.0f) * 0.66f + 1.0f));
    }
  }
  return std::max(limit, 75.0f);
}

bool Utils::IsInLayerMask(const platform::SceneObject& object, std::uint32_t mask) {
  const int layer = object.Layer();
  // The range check comes first because shifting a 32-bit value by a negative count, or by 32 or
  // more, is undefined.
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

}  // namespace mq::VuvozIvarIrezovo

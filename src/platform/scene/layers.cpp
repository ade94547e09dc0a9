/*
 * Keeps one process-wide table of layer names and answers lookups in both directions, taking the
 * table's mutex for each read or change.
 */
#include "platform/scene/layers.h"

#include <array>
#include <mutex>

#include "platform/core/error.h"

namespace platform {
namespace {

constexpr int kLayerCount = 32;
constexpr int kFirstUserLayer = 6;

struct LayerNames {
  std::mutex lock;
  std::array<std::string, kLayerCount> names{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
};

LayerNames& Names() {
  static LayerNames names;
  return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Unnamed user layers hold empty strings, so without this test an empty name would match one of
  // them.
  if (name.empty()) return -1;
  LayerNames& n = Names();
  std::lock_guard guard(n.lock);
  // Nothing stops two layers from sharing a name; the lowest number wins.
  for (int i = 0; i < kLayerCount; ++i) {
    if (n.names[i] == name) return i;
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  LayerNames& n = Names();
  std::lock_guard guard(n.lock);
  return n.names[layer];
}

void Layers::SetName(int layer, std::string name) {
  if (layer < kFirstUserLayer || layer >= kLayerCount)
    throw IndexError("layer " + std::to_string(layer) + " cannot be named");
  LayerNames& n = Names();
  std::lock_guard guard(n.lock);
  n.names[layer] = std::move(name);
}

}  // namespace platform

#include "platform/render/resource.h"

#include <algorithm>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(Resource);

namespace {

struct ResourceState {
  std::vector<std::unique_ptr<Resource>> live;
  std::vector<std::unique_ptr<Resource>> dying;
  Delegate<void()> endOfFrame;

  ResourceState() {
    endOfFrame = [this] { dying.clear(); };
    FrameLoop::Hook(FramePhase::kEndOfFrame).Add(endOfFrame);
  }
  ~ResourceState() {
    // Newest first: a material goes before the textures it names.
    dying.clear();
    while (!live.empty()) live.pop_back();
  }
};

RunLocal<ResourceState> g_resources;

}  // namespace

void Resource::Adopt(std::unique_ptr<Resource> resource) {
  // GL objects in resources need the context; it must outlive the list, so it is made first.
  Display::Open();
  g_resources->live.push_back(std::move(resource));
}

void Resource::Destroy(Resource* resource) {
  if (!resource || resource->IsDestroyed()) return;
  auto& s = *g_resources;
  auto it = std::find_if(s.live.begin(), s.live.end(), [&](const auto& r) { return r.get() == resource; });
  if (it == s.live.end()) return;
  resource->MarkDestroyed();
  s.dying.push_back(std::move(*it));
  s.live.erase(it);
}

std::size_t Resource::Count() { return g_resources.Exists() ? g_resources->live.size() : 0; }

}  // namespace platform

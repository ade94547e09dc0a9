// The caller's request for one asset load: the resource manager fills the path and its own fields, the asset layer
// writes `asset` (the loaded object, or null) and calls `action` with the request, at once or through a delayed call.
// Requests are pooled by their owner and outlive the load they wait for. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/scene/object.h"

namespace HRX {

struct LoadAssetReq {
  std::string path;
  platform::Handle<platform::Object> asset;
  std::function<void(LoadAssetReq&)> action;
};

}  // namespace HRX

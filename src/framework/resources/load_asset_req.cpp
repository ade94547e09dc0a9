#include "framework/resources/load_asset_req.h"

#include <memory>

#include "kernel/pool_util.h"
#include "platform/core/run_local.h"

namespace HRX {
namespace {

// Requests made before the engine root exists (tools, tests) come from a pool of the run.
platform::RunLocal<std::unique_ptr<GameEngine::Pool>> gLocalPool(
    [] { return GameEngine::Pool::Of<LoadAssetReq>(); });

}  // namespace

void LoadAssetReq::free() {
  path.clear();
  tag.clear();
  com.Reset();
  go.Reset();
  asset.Reset();
  data.reset();
  action = nullptr;
  onOver = nullptr;
  useNaticeSize = false;
  time = 0;
  AllocatedObject::free();
}

LoadAssetReq& LoadAssetReq::Spwan() {
  if (auto* pools = GameEngine::PoolUtil::getSingletonPtr()) return *pools->Spwan<LoadAssetReq>();
  return *static_cast<LoadAssetReq*>((*gLocalPool)->SpwanObj());
}

void LoadAssetReq::UnSpwan(LoadAssetReq& request) {
  if (GameEngine::Pool* pool = GameEngine::Pool::MadeBy(request)) {
    pool->UnSpwanObj(&request);
  } else {
    request.free();
  }
}

}  // namespace HRX

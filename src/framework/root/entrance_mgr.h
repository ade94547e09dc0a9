// The framework root: the one persistent scene object that carries the framework's own per-frame work. It makes
// itself once the first scene has loaded, owns the scene-object containers and the instance pool, and once a frame
// sweeps the pool and runs FrameUpdateRegistry. Its state is static. Main thread only.
#pragma once

#include <memory>

#include "framework/pools/pool_manager.h"
#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace HRX {

// The framework's scene-object containers under the root.
class FrameContainers {
 public:
  // Makes the inactive child "PoolManager" of `root`, 1000 units below it; whatever is parked there is hidden.
  explicit FrameContainers(platform::Transform& root);

  platform::Handle<platform::Transform> root;
  platform::Handle<platform::Transform> poolContainer;
  // For the game logic; the framework leaves them unset.
  platform::Handle<platform::Transform> assetContainer;
  platform::Handle<platform::Transform> audioContainer;
  platform::Handle<platform::Transform> debugContainer;

 private:
  platform::Vector3 _cachePos{0, -1000, 0};
};

class EntranceMgr : public platform::Behaviour {
  HRX_OBJECT(EntranceMgr, platform::Behaviour, "HRX::EntranceMgr")

 public:
  // Made by the start-up hook; null before the first scene has loaded.
  static EntranceMgr* Instance();
  // The engine's real time since start-up, in seconds, read at the start of the root's work in each frame.
  static float realtimeSinceStartup();
  // Null until the root exists.
  static FrameContainers* container();
  static PoolManager* poolManager();

  // Makes the root object when none exists yet: a persistent scene object "EntranceMgr" carrying this component.
  static void CreateRoot();

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  static void Init(platform::Transform& rootTran);
};

}  // namespace HRX

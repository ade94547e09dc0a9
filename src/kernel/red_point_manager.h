// The notification-badge tree, ticked once a second from the engine root. The tree itself comes with the kernel
// rules; until then there is no table to build it from, so it stays empty.
#pragma once

#include "kernel/singleton.h"

namespace GameEngine {

class RedPointManager : public Singleton<RedPointManager> {
 public:
  // Builds the tree from the badge table of the data registry.
  void init() {}
  // The one-second badge tick.
  void update(float timeSinceLastFrame) { mTimeElapsed += timeSinceLastFrame; }
  void destroy() override { Singleton<RedPointManager>::destroy(); }

 private:
  float mTimeElapsed = 0;
};

}  // namespace GameEngine

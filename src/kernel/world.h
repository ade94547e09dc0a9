// The world model's root: the engine root's second frame listener. Its objects, managers and operations come with
// the kernel's world model.
#pragma once

#include "kernel/frame.h"

namespace GameEngine {

class IWorld {
 public:
  virtual ~IWorld() = default;
};

class World : public IWorld, public IFrame {
 public:
  bool frameStarted(FrameEvent) override { return true; }
  bool frameRenderingQueued(FrameEvent) override { return true; }
  bool frameEnded(FrameEvent) override { return true; }
  virtual void destroy() {}
};

}  // namespace GameEngine

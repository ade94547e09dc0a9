// Frame listeners of the engine root and the record they receive.
#pragma once

namespace GameEngine {

struct FrameEvent {
  float timeSinceLastEvent = 0;  // the engine always passes 0
  float timeSinceLastFrame = 0;  // seconds since the previous engine update
};

class IFrame {
 public:
  virtual ~IFrame() = default;
  virtual bool frameStarted(FrameEvent evt) = 0;
  virtual bool frameRenderingQueued(FrameEvent evt) = 0;
  virtual bool frameEnded(FrameEvent evt) = 0;
};

}  // namespace GameEngine

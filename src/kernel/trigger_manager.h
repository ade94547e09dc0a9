// Triggers and their manager. The trigger kinds and their factories come with the kernel rules; the platform
// adapter needs only a trigger's tag.
#pragma once

#include "kernel/allocated_object.h"
#include "kernel/singleton.h"

namespace GameEngine {

class Trigger : public AllocatedObject {
 public:
  ~Trigger() override = default;
};

// What a character keeps to hear of its triggers; the game derives the concrete one.
class TriggerListener : public AllocatedObject {};

class TriggerManager : public Singleton<TriggerManager> {
 public:
  void destroy() override { Singleton<TriggerManager>::destroy(); }
};

}  // namespace GameEngine

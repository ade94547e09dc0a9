// The scene object that carries the engine kernel through the run: makes the engine root with its platform adapter,
// ticks it every frame and tears it down when it goes.
#pragma once

#include <memory>

#include "kernel/engine.h"
#include "kernel/engine_platform.h"
#include "platform/scene/scene_object.h"

namespace hrx::app {

class KernelHost : public platform::Behaviour {
  HRX_OBJECT(KernelHost, platform::Behaviour, "hrx::app::KernelHost")

 public:
  KernelHost() = default;
  ~KernelHost() override;

  GameEngine::Engine* Engine() const { return engine_.get(); }
  std::int64_t FramesTicked() const { return frames_; }

 private:
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

  std::unique_ptr<GameEngine::Engine> engine_;
  std::unique_ptr<GameEngine::EnginePlatform> platform_;
  std::int64_t frames_ = 0;
};

}  // namespace hrx::app

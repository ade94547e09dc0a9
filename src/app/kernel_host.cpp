#include "app/kernel_host.h"

#include "kernel/log_manager.h"
#include "platform/core/text_format.h"

namespace hrx::app {

HRX_REGISTER(KernelHost);

KernelHost::~KernelHost() = default;

void KernelHost::OnCreate() {
  engine_ = std::make_unique<GameEngine::Engine>();
  platform_ = std::make_unique<GameEngine::EnginePlatform>();
  engine_->setPlatform(platform_.get());
  GameEngine::LogManager* logs = GameEngine::LogManager::getSingletonPtr();
  logs->setLogDetail(GameEngine::LL_NORMAL);
  logs->log("engine root created", "Sys");
}

void KernelHost::OnFrame() {
  if (!engine_) return;
  if (engine_->update()) ++frames_;
}

void KernelHost::OnDestroy() {
  if (!engine_) return;
  if (auto* logs = GameEngine::LogManager::getSingletonPtr()) {
    logs->log(platform::Format("engine root stops after {0} frames", frames_), "Sys");
  }
  engine_->destroy();
  engine_.reset();
  platform_.reset();
}

}  // namespace hrx::app

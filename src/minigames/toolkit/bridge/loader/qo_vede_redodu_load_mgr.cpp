#include "minigames/toolkit/bridge/loader/qo_vede_redodu_load_mgr.h"

#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace RaruzaDevi::QoVedeRedodu {

namespace {
platform::RunLocal<QoVedeRedoduLoadMgr> instance;
}

QoVedeRedoduLoadMgr& QoVedeRedoduLoadMgr::Instance() { return *instance; }

void QoVedeRedoduLoadMgr::LoadAsset(const std::string& path, Completion completion) {
  if (!loadFunc) {
    platform::Console::Error("QoVedeRedoduLoadMgr: no load function is installed, so " + path + " is not loaded");
    return;
  }
  // A copy: the host may install another function while this one runs.
  const LoadFunc load = loadFunc;
  load(path, std::move(completion));
}

}  // namespace RaruzaDevi::QoVedeRedodu

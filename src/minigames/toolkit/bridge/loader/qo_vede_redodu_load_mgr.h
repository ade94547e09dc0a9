// The bridge-building game's asset loader: one plain object for the process, through which the game and its toolkit
// load assets by bundle path. The host installs `loadFunc` before the game starts; whether and when a completion
// runs, and with what object, is the host's. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/scene/object.h"

namespace RaruzaDevi::QoVedeRedodu {

class QoVedeRedoduLoadMgr {
 public:
  using Completion = std::function<void(platform::Object*)>;
  using LoadFunc = std::function<void(const std::string& path, Completion completion)>;

  // Made on first use and kept for the run.
  static QoVedeRedoduLoadMgr& Instance();

  LoadFunc loadFunc;

  // Hands the path and the completion to `loadFunc` and returns at once. Without a load function nothing is loaded
  // and an error is logged; the completion never runs.
  void LoadAsset(const std::string& path, Completion completion);
};

}  // namespace RaruzaDevi::QoVedeRedodu

// The act that asks the host to play a configured sound once when it starts, and lasts "time" seconds. The host's
// callback gets no handle, so the sound is never stopped from here.
#pragma once

#include <string>

#include "battle/act/act.h"

namespace HRX::Act {

class ActSound : public Act {
 public:
  ActSound(ActSet& set, PropertiesParameter& para);

  bool Start() override;
  bool Update(const TimeDeltaInfo& info) override;

  std::string soundCfgId;
  bool is3D = true;
  float volume = 1;
  float time = 0;     // seconds the act lasts
  std::string name;   // read, not used
  bool loop = false;  // read, not used
  float elapsed = 0;
};

}  // namespace HRX::Act

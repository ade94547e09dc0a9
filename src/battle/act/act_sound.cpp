/*
 * Reads its properties at construction, passes the sound to the host's callback in Start, then
 * adds up frame time until the act's length is reached.
 */
#include "battle/act/act_sound.h"

#include "battle/act/act_mgr.h"
#include "battle/act/properties_parameter.h"

namespace HRX::Act {

HRX_ACT_KIND(ActSound);

ActSound::ActSound(ActSet& set, PropertiesParameter& para) : Act(set, para) {
  soundCfgId = para.GetProperty<std::string>("soundCfgId", "");
  is3D = para.GetProperty<bool>("is3D", true);
  volume = para.GetProperty<float>("volume", 1);
  time = para.GetProperty<float>("time", 0);
  name = para.GetProperty<std::string>("name", "");
  loop = para.GetProperty<bool>("loop", false);
}

bool ActSound::Start() {
  // Copied: the host may replace the engine's callback while it plays.
  const ActSoundPlayFn play = ActMgr::ActSoundPlay();
  // Without a callback nothing plays, yet the act still lasts its time.
  if (play) play(soundCfgId, is3D, volume);
  return false;
}

bool ActSound::Update(const TimeDeltaInfo& info) {
  elapsed += info.DeltaTime();
  // A time of 0.5 with 0.2 second frames finishes on the third update.
  return time <= elapsed;
}

}  // namespace HRX::Act

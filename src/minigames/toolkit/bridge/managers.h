// The bridge variant's effect player: an effect from the pool named after it, shown at a place for a while and
// handed back. (The sound manager and the frame-rate meter are the toolkit's, made for this variant in zel.h.)
// Main thread only.
#pragma once

#include <string>

#include "minigames/toolkit/bridge/zel.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG {

class PolyVfxMgr : public ZelBehaviourSingleton<PolyVfxMgr> {
  using SingletonBase = ZelBehaviourSingleton<PolyVfxMgr>;
  HRX_OBJECT(PolyVfxMgr, SingletonBase, "RaruzaDevi::QoVedeRedodu::ZelG::PolyVfxMgr")

 public:
  static void Describe(platform::Type<PolyVfxMgr>& type);
  // Takes an instance from the effect's pool at the place, under this manager, plays its particle system if it has
  // one, and hands it back after `duration` seconds of game time. Without a pool of that name nothing is shown.
  void PlayVfxForAWhile(const std::string& effectName, float duration, platform::Vector3 position,
                        platform::Quaternion rotation);

 private:
  platform::Task<void> BackAfter(platform::Handle<platform::Object> effect, float duration);
};

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG

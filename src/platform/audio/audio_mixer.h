// A group of an audio mixer, as content names it. Sources are not routed through groups here: a group is a value
// that code hands around and compares.
#pragma once

#include "platform/assets/asset.h"

namespace platform {

class AudioMixerGroup : public Asset {
  HRX_OBJECT(AudioMixerGroup, Asset, "platform::AudioMixerGroup")

 public:
  static void Describe(Type<AudioMixerGroup>& type) {}
};

}  // namespace platform

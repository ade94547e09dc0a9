// Data components that travel with object templates for the game code; nothing in the map reads them.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "platform/scene/scene_object.h"

namespace HRX::Map {

// The highest quality level at which the object is to be shown.
class ObjectLoadingControl : public platform::Component {
  HRX_OBJECT(ObjectLoadingControl, platform::Component, "HRX::Map::ObjectLoadingControl")

 public:
  static void Describe(platform::Type<ObjectLoadingControl>& type) {
    type.Field("maxVisibleQuality", &ObjectLoadingControl::maxVisibleQuality);
  }

  std::int16_t maxVisibleQuality = std::numeric_limits<std::int16_t>::max();
};

// A tag text for the object.
class ObjectTag : public platform::Component {
  HRX_OBJECT(ObjectTag, platform::Component, "HRX::Map::ObjectTag")

 public:
  static void Describe(platform::Type<ObjectTag>& type) { type.Field("objectTag", &ObjectTag::objectTag); }

  std::string objectTag;
};

}  // namespace HRX::Map

// Small enumerations that the battle presentation's actors, acts, tracks and typed values share.
#pragma once

#include <cstdint>

namespace HRX::Act {

// How an object moved along a track turns each frame: not at all, along its movement, or towards the end point.
enum class TrackDirectionType : std::int32_t { Fixed = 0, Tangent = 1, Target = 2 };

// How an actor's animation speed is controlled: at the constant speed, or stretched to the skill's show time.
enum class SpeedControlType : std::int32_t { SCT_CONSTANT = 0, SCT_SHOW_TIME = 1 };

}  // namespace HRX::Act

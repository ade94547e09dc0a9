// The sample's switch of the ground to its whole-map level: the radial fade on the map camera, and a paper map of the
// world as the cover at the far level, with the camera rising to a height that shows all of it and falling back to a
// near height on the way in.
#pragma once

#include <memory>

#include "map/core/runtime/map.h"
#include "map/layers/ground/lod_switch_transition.h"

namespace Game {

// Attaches the handler to the facade's ground; null when the map camera is missing.
std::shared_ptr<HRX::Map::IGroundLayerLODSwitchTransitionHandler> InstallPaperMapTransition(HRX::Map::Map& map);

}  // namespace Game

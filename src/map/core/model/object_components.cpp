/*
 * Registers the two component types, whose fields the header describes.
 */
#include "map/core/model/object_components.h"

namespace HRX::Map {

HRX_REGISTER(ObjectLoadingControl);
HRX_REGISTER(ObjectTag);

}  // namespace HRX::Map

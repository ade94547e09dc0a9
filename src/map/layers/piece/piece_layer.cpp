/*
 * Resize ignores its arguments and throws, so no caller receives a result.
 */
#include "map/layers/piece/piece_layer.h"

#include "platform/core/error.h"

namespace HRX::Map {

bool PieceLayer::Resize(float, float, bool) { throw platform::NotImplemented("the layer's pieces keep their places"); }

}  // namespace HRX::Map

// Puts a scene object and all its parts on one layer for a while and back again, e.g. to render it alone. One
// begin-restore pair at a time. Main thread.
#pragma once

namespace platform {
class SceneObject;
}

namespace HRX::Map {

class LayerHelper {
 public:
  // Remembers the layer of the object and of every descendant, inactive ones included, and sets `layer`.
  static void BeginSetLayerRecursively(platform::SceneObject& gameObject, int layer);
  // Puts back the remembered layers (layer 0 where none was remembered), then forgets every remembered layer.
  static void RestoreLayerRecursively(platform::SceneObject& gameObject);
};

}  // namespace HRX::Map

// Static helpers over a scene object and all its parts: putting them on one layer for a while and back again (e.g. to
// render the object alone; one begin-restore pair at a time), and measuring the box they draw in. Main thread.
#pragma once

#include "platform/math/math.h"
#include "platform/math/shapes.h"

namespace platform {
class Renderer;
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

class GameObjectBoundsCalculator {
 public:
  // The world box around the renderers of the object and its active descendants, or, when any of them carries a mesh
  // collider with a mesh, around those colliders' meshes alone; all zero for null or for an object with neither.
  // With resetTransform the object is measured at the origin, unrotated and unscaled, and put
  // back afterwards.
  static platform::Bounds CalculateBounds(platform::SceneObject* obj, bool resetTransform = true);
  // The ground rectangle of that box.
  static platform::Rect CalculateRect(platform::SceneObject* obj, bool resetTransform = true);
  // What one renderer covers in the world: its mesh's box, or its sprite's quad in the x-y plane, placed by its
  // object's transform; a renderer with nothing to draw covers only the point where it stands.
  static platform::Bounds RendererWorldBounds(const platform::Renderer& renderer);
};

}  // namespace HRX::Map

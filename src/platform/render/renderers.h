// What a camera draws: meshes with a material, and sprites (quads of a sprite's texture, batched by texture).
// Transparent work of one queue draws by sorting layer (the layer's place in the list of sorting layers), then by
// sorting order within the layer, then back to front.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/material_property_block.h"
#include "platform/render/mesh.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_object.h"

namespace platform {

// The named sorting layers of the run, in drawing order: "Default" (id 0) first, each added layer above those there.
class SortingLayer {
 public:
  static constexpr int kDefaultID = 0;
  static constexpr std::string_view kDefaultName = "Default";

  // The id of the layer of that name, added on top when there is none yet.
  static int Add(std::string_view name);
  // The id of a layer by name; kDefaultID for a name that is no layer, as renderers of an unknown layer draw with
  // the default one.
  static int NameToID(std::string_view name);
  // "" for an id that is no layer.
  static std::string IDToName(int id);
  static bool IsValid(int id);
  // Where the layer comes in the drawing order (Default 0, the next 1, ...); 0 for an id that is no layer.
  static int GetLayerValueFromID(int id);
  // Names in drawing order.
  static std::vector<std::string> Names();
};

class Renderer : public Component {
  HRX_OBJECT(Renderer, Component, "platform::Renderer")

 public:
  static void Describe(Type<Renderer>& type);

  bool enabled = true;
  Handle<Material> material;
  int sortingOrder = 0;    // within the sorting layer, higher draws later
  int sortingLayerID = 0;  // an id of SortingLayer
  // Whether a mesh renderer's mesh casts a shadow from the shadow light, and whether shadows fall on it.
  bool castShadows = true;
  bool receiveShadows = true;

  // The material to draw with: the one set, else the kind's default.
  Material* DrawMaterial() const;
  // The renderer's own copy of its material, made from the shared one (`material`) on the first request and set as
  // its material, so changes to it reach this renderer alone; null when there is no material to copy. The copy is
  // an asset of the store like any other: whoever asked for it releases it when done.
  Material* InstanceMaterial();
  const std::string& SortingLayerName() const;
  void SetSortingLayerName(std::string_view name) { sortingLayerID = SortingLayer::NameToID(name); }
  // True when it draws this frame: enabled, with an active object.
  bool IsVisible() const;
  // True when it is visible and some enabled camera that draws to the screen (no target texture), with the
  // renderer's layer in its culling mask, has part of the renderer's box in its view. Worked out from the bounds, so
  // it holds without drawing. A renderer with no bounds of its own (particles, lines) counts by its position; a mesh
  // or sprite renderer with nothing to draw is never seen.
  bool IsVisibleOnScreen() const;
  // The values drawn on top of the material's: read into `block` (replacing what it held, linked values as they
  // read now), or set from it. The renderer's links (MaterialPropertyBlock::LinkVector) stay: their owner unlinks them.
  void GetPropertyBlock(MaterialPropertyBlock& block) const;
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  const MaterialPropertyBlock& PropertyBlock() const { return propertyBlock_; }
  // One value of the block, set in place: the same as reading the block, setting the value and giving it back,
  // without copying the block twice.
  void SetPropertyBlockFloat(std::string_view name, float value) { propertyBlock_.SetFloat(name, value); }
  void SetPropertyBlockVector(std::string_view name, Vector4 value) { propertyBlock_.SetVector(name, value); }
  void SetPropertyBlockFloat(int id, float value) { propertyBlock_.SetFloat(id, value); }
  void SetPropertyBlockVector(int id, Vector4 value) { propertyBlock_.SetVector(id, value); }
  // A value of the block read from storage its owner writes; see MaterialPropertyBlock::LinkVector.
  void LinkPropertyBlockFloat(int id, const float* source) { propertyBlock_.LinkFloat(id, source); }
  void LinkPropertyBlockVector(int id, const Vector4* source) { propertyBlock_.LinkVector(id, source); }
  void UnlinkPropertyBlock(int id) { propertyBlock_.Unlink(id); }
  // Every renderer of the run that still exists, in the order made.
  static std::vector<Renderer*> All();

 protected:
  Renderer();
  virtual Material* DefaultMaterial() const;

 private:
  MaterialPropertyBlock propertyBlock_;
  Handle<Material> instance_;
};

class MeshRenderer : public Renderer {
  HRX_OBJECT(MeshRenderer, Renderer, "platform::MeshRenderer")

 public:
  static void Describe(Type<MeshRenderer>& type);

  Handle<Mesh> mesh;
  // Materials by submesh, when given: submesh i draws with entry i and submeshes past the list are not drawn (the
  // sort of the frame goes by `material`). Empty, every submesh draws with `material`.
  std::vector<Handle<Material>> materials;

  // The material of a submesh under the rule above; null for a submesh that is not drawn.
  Material* SubMeshMaterial(int submesh) const;
};

class SpriteRenderer : public Renderer {
  HRX_OBJECT(SpriteRenderer, Renderer, "platform::SpriteRenderer")

 public:
  static void Describe(Type<SpriteRenderer>& type);

  Handle<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

 protected:
  Material* DefaultMaterial() const override;
};

// The shared default materials of the run.
class DefaultMaterials {
 public:
  static Material& Lit();
  static Material& Ui();
  static Material& Sprite();
  // A white texture for materials without one.
  static Texture& White();
};

}  // namespace platform

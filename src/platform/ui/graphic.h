// The base of everything a canvas draws. A graphic fills a vertex helper with its shape in its own rect's space;
// the canvas moves it into place. With `raycastTarget` the graphic's rect receives pointer events.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/quad_batch.h"
#include "platform/scene/scene_object.h"

namespace platform {

class Canvas;
class Camera;

// Vertices of one graphic in its rect's local space.
class VertexHelper {
 public:
  void Clear();
  void AddQuad(Rect position, Rect uv, Color32 color);
  void AddVertex(Vector3 position, Vector2 uv, Color32 color);
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  std::size_t VertexCount() const { return vertices_.size(); }
  // For mesh effects, which move what the graphic made.
  std::vector<UiVertex>& MutableVertices() { return vertices_; }
  std::vector<std::uint32_t>& MutableIndices() { return indices_; }

 private:
  std::vector<UiVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

class Graphic;

// A component beside a graphic that changes the graphic's vertices before they are drawn.
struct MeshEffect {
  virtual ~MeshEffect() = default;
  virtual void ModifyMesh(VertexHelper& mesh, const Graphic& graphic) const = 0;
};

class Graphic : public Behaviour {
  HRX_OBJECT(Graphic, Behaviour, "platform::Graphic")

 public:
  static void Describe(Type<Graphic>& type);

  Color color = Color::White();
  bool raycastTarget = true;
  Handle<Material> material;  // the default UI material when empty

  // A colour the graphic's controls lay over `color` (a button's pressed tint); not saved.
  Color tint = Color::White();
  // An opacity the graphic's renderer lays over everything it draws, colour tags included (the UI actions' fades
  // write it); not saved.
  float rendererAlpha = 1;

  UiRect* RectTransform() const;
  virtual Material& DrawMaterial() const;
  // The texture drawn, or null for plain white.
  virtual Texture* MainTexture() const { return nullptr; }
  virtual void PopulateMesh(VertexHelper& mesh) const;
  // The canvas the graphic draws on, or null.
  Canvas* GetCanvas() const;
  // Whether a screen point hits the graphic, seen through `camera` (null: screen pixels are world units).
  virtual bool HitTest(Vector2 screenPoint, const Camera* camera) const;
  // PopulateMesh, then every active mesh effect on the object in component order: what the canvas draws.
  void BuildMesh(VertexHelper& mesh) const;

 protected:
  Graphic() = default;
  Color32 VertexColor() const;
};

}  // namespace platform

// A text drawn in the world: a label on a scene object (a number on a tile, a name over a unit). It lays its text out
// with the text library and writes the glyph quads into a mesh of its own, which the MeshRenderer on its object draws
// with a material over the glyph atlas. The mesh stands in the object's plane (x right, y up); a line is
// `characterSize` world units high whatever the font size (which sets only how sharp the glyphs are), and the text's
// box is anchored at the object's position as `anchor` says. A change of a field is taken up in the late frame. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_object.h"
#include "platform/text/font.h"
#include "platform/text/text_layout.h"

namespace platform {

enum class TextAlignment { kLeft = 0, kCenter = 1, kRight = 2 };

class TextMesh : public Behaviour {
  HRX_OBJECT(TextMesh, Behaviour, "platform::TextMesh")

 public:
  static void Describe(Type<TextMesh>& type);
  ~TextMesh() override;

  std::string text;
  Handle<Font> font;        // the default font when unset
  int fontSize = 32;        // pixels the glyphs are rendered at
  float characterSize = 1;  // world units of one line
  float lineSpacing = 1;
  TextAnchor anchor = TextAnchor::kMiddleCenter;
  TextAlignment alignment = TextAlignment::kCenter;
  Color color = Color::White();

  // The mesh as last built (made on first use); the size of the text's box in world units.
  Mesh* GetMesh() const { return mesh_.Get(); }
  Vector2 Size() const { return size_; }
  // Builds the mesh now from the fields as they stand.
  void Rebuild();

 private:
  void OnEnable() override;
  void OnLateFrame() override;
  void OnDestroy() override;
  bool Changed() const;

  Handle<Mesh> mesh_;
  Handle<Material> material_;
  Vector2 size_{0, 0};
  // What the mesh was built from.
  std::string builtText_;
  ObjectId builtFont_;
  int builtSize_ = -1;
  float builtCharacterSize_ = 0;
  float builtLineSpacing_ = 0;
  TextAnchor builtAnchor_ = TextAnchor::kMiddleCenter;
  TextAlignment builtAlignment_ = TextAlignment::kCenter;
  Color builtColor_{0, 0, 0, 0};
  std::uint64_t builtAtlas_ = 0;
};

}  // namespace platform

// A line through a list of positions, drawn as a flat band that faces the main camera. Its width and colour run
// from their start values at the first position to their end values at the last (by position index); corners are
// mitred so the band keeps its width round them; a looping line closes back to its first position, and a line that
// ends where it began (as the camera sees it) is mitred there too. Positions are
// in world space, or in the object's own space without useWorldSpace; widths are world units either way.
//
// The band is a mesh of the renderer's own, rebuilt just before drawing whenever the positions, a setting, the
// object's place or the main camera's direction changed. It draws with the renderer's material, or else with an
// unlit, vertex-coloured, alpha-blended one. Main thread only.
#pragma once

#include <span>
#include <vector>

#include "platform/render/renderers.h"

namespace platform {

// Colours along a line: keys at fractions of its length (0 to 1, in rising order), blended straight between them and
// held beyond the first and the last.
struct ColorGradient {
  struct Key {
    float time = 0;
    Color color;
    bool operator==(const Key&) const = default;
  };
  std::vector<Key> keys;

  Color Evaluate(float t) const;
  bool operator==(const ColorGradient&) const = default;
};

class LineRenderer : public MeshRenderer {
  HRX_OBJECT(LineRenderer, MeshRenderer, "platform::LineRenderer")

 public:
  static void Describe(Type<LineRenderer>& type);

  LineRenderer();

  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 1;
  float endWidth = 1;
  float widthMultiplier = 1;
  Color startColor = Color::White();
  Color endColor = Color::White();
  // When it has keys, the colours come from it in place of the start and end colours.
  ColorGradient colorGradient;

  int PositionCount() const { return static_cast<int>(positions_.size()); }
  // New positions are at the origin.
  void SetPositionCount(int count);
  // Raise IndexError for an index outside the positions.
  Vector3 GetPosition(int index) const;
  void SetPosition(int index, Vector3 position);
  const std::vector<Vector3>& GetPositions() const { return positions_; }
  void SetPositions(std::span<const Vector3> positions) { positions_.assign(positions.begin(), positions.end()); }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  void SetColors(Color start, Color end) {
    startColor = start;
    endColor = end;
    colorGradient.keys.clear();
  }

  // Builds the band now, facing the main camera (drawing does it by itself when something changed).
  void Rebuild();

 protected:
  Material* DefaultMaterial() const override;

 private:
  std::vector<Vector3> positions_;
};

}  // namespace platform

// A vector polyline: a flat band through points in the object's own space, lying in the object's xy plane, each
// point with its own colour and width (a multiplier of the line's width), open or closed into a ring. Points can be
// added, moved and read back one by one. The band is a mesh of the line's own, rebuilt before drawing whenever a
// point, a setting or the object's place changed; it draws with the renderer's material, or else with an unlit,
// vertex-coloured, alpha-blended one. Main thread only.
#pragma once

#include <vector>

#include "platform/render/renderers.h"

namespace platform {

class Polyline : public MeshRenderer {
  HRX_OBJECT(Polyline, MeshRenderer, "platform::Polyline")

 public:
  static void Describe(Type<Polyline>& type);
  Polyline();

  float lineWidth = 0.1f;  // world units before the object's scale
  bool closed = false;
  Color color = Color::White();  // the colour of points added without one

  int PointCount() const { return static_cast<int>(points_.size()); }
  void AddPoint(Vector3 point);
  void AddPoint(Vector3 point, Color pointColor, float width = 1);
  // Raise IndexError for an index outside the points.
  Vector3 Point(int index) const;
  void SetPoint(int index, Vector3 point);
  Color PointColor(int index) const;
  void SetPointColor(int index, Color pointColor);
  float PointWidth(int index) const;
  void SetPointWidth(int index, float width);
  // Every point's colour.
  void SetColor(Color pointColor);
  void ClearPoints();
  const std::vector<Vector3>& Points() const { return points_; }

  // Builds the band now (drawing does it by itself when something changed).
  void Rebuild();

 protected:
  Material* DefaultMaterial() const override;

 private:
  void Check(int index) const;

  std::vector<Vector3> points_;
  std::vector<Color> colors_;
  std::vector<float> widths_;
};

}  // namespace platform

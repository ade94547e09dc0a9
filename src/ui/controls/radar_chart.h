// A radar (spider) chart drawn as a UI graphic in its own rectangle: one axis per value, each value a fraction of the
// chart's radius (normally 0 to 1), drawn as a filled polygon (or a band of it) or as an outline, over an optional
// full-size background, with an optional outline of the full polygon and spokes from the centre. The axes lie on the
// ellipse inscribed in the rectangle around its pivot. The mesh is made again whenever the canvas draws, so a change
// of the values shows in the next frame. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/graphic.h"

namespace HRX::UI {

enum class FillType : std::int32_t { Fill = 0, Line = 1 };

class RadarChart : public platform::Graphic {
  HRX_OBJECT(RadarChart, platform::Graphic, "HRX::UI::RadarChart")

 public:
  static void Describe(platform::Type<RadarChart>& type);

  FillType fillType = FillType::Fill;
  bool isFill = true;        // Fill reaches the centre; when clear only a band from fillPercent of each value is filled
  float lineWidth = 1;       // of Line
  float fillPercent = 0.8f;  // inner edge of the band when isFill is clear
  std::vector<float> values;  // one per axis
  float angleOffset = 0;      // degrees of axis 0, counter-clockwise from +x
  bool showBackground = false;
  platform::Color backgroundColor{0, 0, 0, 1};
  bool showOutline = true;
  bool showSplitLine = true;
  platform::Color splitLineColor = platform::Color::White();  // of outline and spokes
  float splitLineWidth = 0.5f;
  float splitLineLength = 0.8f;                   // spoke length as a share of the full radius
  platform::Handle<platform::UiRect> _transform;  // taken when the chart starts

  // Five values for axes 0 to 4, each clamped into [0, 1]; the chart has five axes from then on.
  void SetValue(float v0, float v1, float v2, float v3, float v4);
  // Stores the value as it is (no clamping); nothing for an index outside the values.
  void SetValueByIndex(int index, float value);

  // The full-radius point of axis i of n in the rect's space.
  platform::Vector2 AxisPoint(int i, int n) const;
  // Raises std::out_of_range for a fill type other than the two.
  void PopulateMesh(platform::VertexHelper& mesh) const override;

 protected:
  void OnFirstFrame() override { _transform = RectTransform(); }
};

}  // namespace HRX::UI

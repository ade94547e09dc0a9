/*
 * Measures layout elements, sizes rects to them and mirrors meshes. ContentSizeFitter asks one
 * element on its own object and writes the answer to the rect, while LayoutUtility weighs the
 * answers of all active elements by priority and changes nothing. MeshMirror edits the vertices
 * and indices it is handed in place.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

HRX_REGISTER(ContentSizeFitter);
HRX_REGISTER(MeshMirror);

void ContentSizeFitter::Describe(Type<ContentSizeFitter>& type) {
  type.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

// Uses the first live layout element in component order, whatever its priority. Without one, or on
// a transform that is no UiRect, the rect keeps its size.
void ContentSizeFitter::SetLayoutImmediate() {
  if (!Transform().IsUiRect()) return;
  auto& rect = static_cast<UiRect&>(Transform());
  const LayoutElement* element = nullptr;
  for (const auto& c : Owner().Components()) {
    if (c->IsDestroyed()) continue;
    if ((element = dynamic_cast<const LayoutElement*>(c.get()))) break;
  }
  if (!element) return;
  if (horizontalFit == FitMode::kPreferredSize) {
    const float w = element->PreferredWidth();
    if (std::isfinite(w)) rect.SetSizeWithCurrentAnchors(0, w);
  }
  if (verticalFit == FitMode::kPreferredSize) {
    const float h = element->PreferredHeight();
    if (std::isfinite(h)) rect.SetSizeWithCurrentAnchors(1, h);
  }
}

namespace {

// The answer of the highest-priority elements that answer (a negative answer is none; ties take the largest).
template <typename Ask>
float LayoutProperty(const SceneObject& object, Ask ask) {
  // With answers of 80 at priority 1 and 120 at priority 0 the result is 80; with both at priority
  // 1 it is 120.
  float best = 0;
  int priority = std::numeric_limits<int>::min();
  for (const auto& c : object.Components()) {
    if (c->IsDestroyed()) continue;
    const auto* element = dynamic_cast<const LayoutElement*>(c.get());
    if (!element) continue;
    if (const auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->IsActiveAndEnabled()) continue;
    const float value = ask(*element);
    // The negated comparison refuses NaN as well as negative answers. A refused answer leaves the
    // priority untouched, so a lower element can still decide.
    if (!(value >= 0) || !std::isfinite(value)) continue;
    const int p = element->LayoutPriority();
    if (p < priority) continue;
    best = p > priority ? value : std::max(best, value);
    priority = p;
  }
  return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const SceneObject& object, int axis) {
  return LayoutProperty(object, [axis](const LayoutElement& e) { return axis == 0 ? e.MinWidth() : e.MinHeight(); });
}

float LayoutUtility::GetPreferredSize(const SceneObject& object, int axis) {
  const float preferred = LayoutProperty(
      object, [axis](const LayoutElement& e) { return axis == 0 ? e.PreferredWidth() : e.PreferredHeight(); });
  // A minimum of 50 beats a preferred 30, even when the two come from different elements.
  return std::max(GetMinSize(object, axis), preferred);
}

void MeshMirror::Describe(Type<MeshMirror>& type) {
  type.Field("horizontal", &MeshMirror::horizontal).Field("vertical", &MeshMirror::vertical);
}

void MeshMirror::ModifyMesh(VertexHelper& mesh, const Graphic& graphic) const {
  if (!horizontal && !vertical) return;
  const UiRect* rect = graphic.RectTransform();
  if (!rect) return;
  const Vector2 centre = rect->LocalRect().Center();
  for (UiVertex& v : mesh.MutableVertices()) {
    // Reflects about the centre: with the centre at 50, x = 20 becomes 80.
    if (horizontal) v.position.x = 2 * centre.x - v.position.x;
    if (vertical) v.position.y = 2 * centre.y - v.position.y;
  }
  // One flipped axis turns every triangle over; wind them back so that culling keeps them.
  if (horizontal != vertical) {
    auto& indices = mesh.MutableIndices();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
  }
}

}  // namespace platform

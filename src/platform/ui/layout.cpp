#include "platform/ui/layout.h"

#include <cmath>

namespace platform {

HRX_REGISTER(ContentSizeFitter);
HRX_REGISTER(MeshMirror);

void ContentSizeFitter::Describe(Type<ContentSizeFitter>& type) {
  type.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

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

void MeshMirror::Describe(Type<MeshMirror>& type) {
  type.Field("horizontal", &MeshMirror::horizontal).Field("vertical", &MeshMirror::vertical);
}

void MeshMirror::ModifyMesh(VertexHelper& mesh, const Graphic& graphic) const {
  if (!horizontal && !vertical) return;
  const UiRect* rect = graphic.RectTransform();
  if (!rect) return;
  const Vector2 centre = rect->LocalRect().Center();
  for (UiVertex& v : mesh.MutableVertices()) {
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

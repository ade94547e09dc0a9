/*
 * Stores position, rotation and scale relative to the parent and derives world values from them,
 * top down, into a per-transform cache. World setters go the other way: they convert into the
 * parent's space and end in the local setters. Invalidate marks a branch stale, and Recompute and
 * RecomputeMatrix fill it again from the parent's cache. Reparenting can hold the world pose and
 * refreshes the objects below when their active state changes. The UI rectangles add a size and
 * anchors measured against a parent that is itself a UI rectangle.
 */
#include <algorithm>

#include "platform/scene/scene_object.h"

namespace platform {

HRX_REGISTER(Component);
HRX_REGISTER(Behaviour);
HRX_REGISTER(Transform);
HRX_REGISTER(UiRect);
HRX_REGISTER(SceneObject);

std::uint64_t detail::g_transformChanges = 0;
thread_local bool detail::g_animatorMoveNotImplemented = false;

namespace {
// MultiplyPoint, to the bit, worked out in place: objects placed under a parent pass through here every frame.
Vector3 ThroughMatrix(const Matrix4& m, const Vector3& p) {
  const Vector4 r = m * Vector4(p, 1);
  // An affine matrix gives w = 1 and needs no divide, and w = 0 would divide by zero, so both
  // return the point as it is. Otherwise (2, 4, 6) with w = 2 becomes (1, 2, 3).
  return r.w != 0 && r.w != 1 ? Vector3(r) / r.w : Vector3(r);
}
}  // namespace

// The cached stamp is the latest among this transform and its ancestors, so a moved parent counts
// as a change here. After a clear at 7, a stamp of 8 reads as changed and a stamp of 7 does not.
bool Transform::HasChanged() const { return Cached().changedAt > clearedAt_; }

void Transform::SetHasChanged(bool changed) {
  if (changed) Touch();
  else clearedAt_ = detail::g_transformChanges;
}

void Transform::Recompute() const {
  WorldCache& w = world_;
  if (!parent_) {
    w.position = localPosition_;
    w.rotation = localRotation_;
    w.scale = localScale_;
    w.changedAt = changedAt_;
  } else {
    const WorldCache& above = parent_->Cached();
    w.position = ThroughMatrix(parent_->CachedMatrix(), localPosition_);
    w.rotation = above.rotation * localRotation_;
    // Scales multiply per axis, without the rotations between them. The position above goes
    // through the parent's full matrix instead, so it does include them.
    w.scale = localScale_ * above.scale;
    w.changedAt = std::max(changedAt_, above.changedAt);
  }
  // Both matrices depend on the values just written. They are only marked stale here and get
  // rebuilt when somebody asks for them.
  w.matrixValid = false;
  w.inverseValid = false;
  w.valid = true;
}

void Transform::RecomputeMatrix() const {
  world_.localToWorld = parent_ ? parent_->CachedMatrix() * LocalMatrix() : LocalMatrix();
  world_.matrixValid = true;
}

// The early return relies on a rule: below a stale transform no cache is valid. Recompute keeps it
// by fetching the parent's cache before marking its own valid. Breaking the rule would leave
// descendants with old world values.
void Transform::Invalidate() {
  if (!world_.valid) return;
  world_.valid = false;
  for (Transform* child : children_) child->Invalidate();
}

Matrix4 Transform::WorldToLocal() const {
  // Fetched before the test below, since a Recompute on the way clears inverseValid; testing first
  // could return the inverse of an older matrix.
  const Matrix4& toWorld = CachedMatrix();
  if (!world_.inverseValid) {
    world_.worldToLocal = glm::inverse(toWorld);
    world_.inverseValid = true;
  }
  return world_.worldToLocal;
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? ThroughMatrix(parent_->WorldToLocal(), p) : p);
}

void Transform::SetRotation(Quaternion q) {
  // World rotation is parent * local, so local is inverse(parent) * world: under a parent turned
  // 90 degrees about an axis, a wanted 120 about it is stored as 30. Normalizing keeps rounding
  // errors from building up.
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : q);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  Vector3 localPosition = position;
  Quaternion localRotation = rotation;
  if (parent_) {
    localPosition = ThroughMatrix(parent_->WorldToLocal(), position);
    localRotation = glm::normalize(glm::inverse(parent_->Rotation()) * rotation);
  }
  // Both values are converted before either is written, so one Touch covers the pair, and setting
  // the pose it already has leaves the change stamp alone.
  if (localPosition == localPosition_ && localRotation == localRotation_) return;
  localPosition_ = localPosition;
  localRotation_ = localRotation;
  Touch();
}

void Transform::Translate(Vector3 delta, bool world) {
  if (world) SetPosition(Position() + delta);
  else SetPosition(Position() + TransformDirection(delta));
}

void Transform::Rotate(Vector3 eulerDegrees, bool world) {
  const Quaternion r = Euler(eulerDegrees);
  // A factor on the left turns about the world's axes, one on the right about the transform's own.
  if (world) SetRotation(glm::normalize(r * Rotation()));
  else SetLocalRotation(glm::normalize(localRotation_ * r));
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  const Vector3 forward = target - Position();
  // The length is squared, so targets nearer than about 1e-6 units give no usable direction and
  // the rotation stays.
  if (glm::dot(forward, forward) < 1e-12f) return;
  SetRotation(LookRotation(forward, up));
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return true;
  // IsChildOf walks up from the new parent; finding this transform there means the move would
  // close a loop, and the upward walks would never end.
  if (parent && (parent == this || parent->IsChildOf(*this))) return false;
  // World pose and active state depend on the old parent, so they are read before parent_ changes.
  const Vector3 worldPos = Position();
  const Quaternion worldRot = Rotation();
  const Vector3 worldScale = LossyScale();
  const bool wasActive = Owner().ActiveInHierarchy();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  Touch();
  detail::HierarchyChanged();
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vector3 parentScale = parent_ ? parent_->LossyScale() : Vector3(1);
    // A parent scale of 0 cannot be divided out, so the world scale is then kept as the local one.
    // Otherwise world 6 under a parent scale of 2 gives local 3.
    auto divide = [](float a, float b) { return b == 0 ? a : a / b; };
    SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                   divide(worldScale.z, parentScale.z)});
  }
  // A move under an inactive parent (or out from under one) changes what runs; a move that keeps the object as
  // active as it was changes nothing below it, since each object below is active only where this one is.
  if (Owner().ActiveInHierarchy() != wasActive) Owner().RefreshHierarchy();
  return true;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform& Transform::GetChild(std::size_t index) const {
  if (index >= children_.size()) throw IndexError("child index " + std::to_string(index) + " out of range");
  return *children_[index];
}

// Follows names separated by slashes, one level of children per name. Empty parts are skipped, so
// "/a//b" equals "a/b", and an empty path gives this transform. The first live child with a
// matching name is taken without backtracking: if two children are called "a" and only the second
// holds "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (name.empty()) continue;
    const Transform* next = nullptr;
    for (const Transform* child : at->children_) {
      if (!child->Owner().IsDestroyed() && child->Owner().Name() == name) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(at);
}

std::size_t Transform::SiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<std::size_t>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  std::erase(list, this);
  // The index counts positions after the removal above. In [A, B, C], moving A to 1 gives [B, A,
  // C]; 3 is cut to 2 and gives [B, C, A].
  index = std::min(index, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->children_.size());
}

// A transform counts as a child of itself here.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

std::string Transform::Path() const {
  std::string path = Owner().Name();
  for (const Transform* t = parent_; t; t = t->parent_) path = t->Owner().Name() + "/" + path;
  return path;
}

void Transform::CopyFrom(const Component& source) {
  // The source must be a Transform, as the cast does not check. Parent and children are not
  // copied.
  const auto& from = static_cast<const Transform&>(source);
  SetLocalPosition(from.localPosition_);
  SetLocalRotation(from.localRotation_);
  SetLocalScale(from.localScale_);
}

namespace {
const UiRect* UiParent(const Transform* parent) {
  return parent && parent->IsUiRect() ? static_cast<const UiRect*>(parent) : nullptr;
}
}  // namespace

Rect UiRect::LocalRect() const {
  Vector2 size = sizeDelta_;
  // Anchors add a share of the parent's size: a parent 200 wide, anchors at 0.25 and 0.75 and a
  // sizeDelta_ of 20 give 100 + 20 = 120. With a pivot of 0.5 the rectangle then starts at -60.
  if (const UiRect* parent = UiParent(Parent())) size += (anchorMax_ - anchorMin_) * parent->LocalRect().Size();
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void UiRect::SetSizeWithCurrentAnchors(int axis, float size) {
  const int a = axis == 0 ? 0 : 1;
  float parentSize = 0;
  if (const UiRect* parent = UiParent(Parent())) parentSize = parent->LocalRect().Size()[a];
  // Solves LocalRect's sum for the delta: a wanted 120 under that parent stores 120 - 0.5 * 200 =
  // 20.
  sizeDelta_[a] = size - (anchorMax_[a] - anchorMin_[a]) * parentSize;
}

void UiRect::ApplyAnchors() {
  const UiRect* parent = UiParent(Parent());
  if (!parent) return;
  const Rect area = parent->LocalRect();
  const Vector2 low = area.Min() + area.Size() * anchorMin_;
  const Vector2 high = area.Min() + area.Size() * anchorMax_;
  // For a centred parent 200 wide, anchors 0.25 and 0.75 lie at -50 and 50; a pivot of 0.5 picks
  // 0, and an anchoredPosition_ of 10 moves it to 10. Depth is kept.
  const Vector2 at = low + (high - low) * pivot_ + anchoredPosition_;
  Vector3 p = LocalPosition();
  SetLocalPosition({at.x, at.y, p.z});
}

void UiRect::CopyFrom(const Component& source) {
  Transform::CopyFrom(source);
  // A plain Transform is a valid source too; the anchors, size and pivot then stay as they were.
  if (const auto* from = dynamic_cast<const UiRect*>(&source)) {
    anchorMin_ = from->anchorMin_;
    anchorMax_ = from->anchorMax_;
    anchoredPosition_ = from->anchoredPosition_;
    sizeDelta_ = from->sizeDelta_;
    pivot_ = from->pivot_;
  }
}

}  // namespace platform

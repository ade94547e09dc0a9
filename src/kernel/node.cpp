#include "kernel/node.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernel/exception.h"

namespace GameEngine {

platform::RunLocal<std::vector<Node*>> Node::msQueuedUpdates;

Node::Node() { needUpdate(false); }

Node::~Node() {
  for (auto& [name, child] : mChildren) {
    if (child && child->mParent == this) child->mParent = nullptr;
  }
  leaveQueue();
}

void Node::leaveQueue() {
  if (!mQueuedForUpdate || !msQueuedUpdates.Exists()) return;
  auto& queue = *msQueuedUpdates;
  queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
  mQueuedForUpdate = false;
}

void Node::destroy() {
  removeAllChildren();
  // The parent may hold the last reference; keep this node alive until it is done.
  std::shared_ptr<Node> self = weak_from_this().lock();
  if (mParent) mParent->removeChild(this);
  leaveQueue();
  AllocatedObject::destroy();
}

void Node::setParent(Node* parent) {
  mParent = parent;
  mParentNotified = false;
  needUpdate(false);
}

void Node::setOrientation(const platform::Quaternion& q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (length < std::numeric_limits<float>::denorm_min()) {
    mOrientation = platform::IdentityQuaternion();
  } else {
    mOrientation = platform::MakeQuaternion(q.x / length, q.y / length, q.z / length, q.w / length);
  }
  needUpdate(false);
}

void Node::setPosition(const platform::Vector3& pos) {
  mPosition = pos;
  needUpdate(false);
}

void Node::setPosition(float x, float y, float z) { setPosition(platform::Vector3(x, y, z)); }

platform::Vector3 Node::getPosition() const { return mPosition; }

platform::Vector3 Node::getWorldPosition() const {
  if (!mParent) return getPosition();
  const platform::Vector3 parent = mParent->getPosition();
  return {parent.x + mPosition.x, parent.y + mPosition.y, parent.z + mPosition.z};
}

std::shared_ptr<Node> Node::createChild(const std::string& name) {
  std::shared_ptr<Node> child = createChildImpl(name);
  addChild(child);
  return child;
}

void Node::addChild(std::shared_ptr<Node> child) {
  if (!child) return;
  if (Node* former = child->mParent) {
    GE_EXCEPT(ERR_INVALIDPARAMS,
              "Node '" + child->getName() + "' already was a child of '" + former->getName() + "'.",
              "Node::addChild");
  }
  if (mChildren.Contains(child->getName())) throw platform::DuplicateKey("node " + child->getName() + " exists");
  // A node lives in one parent's map only, whatever name it had when it was entered there.
  if (Node* former = child->mParent) former->forgetChild(child.get());
  Node* raw = child.get();
  mChildren.Add(raw->getName(), std::move(child));
  raw->setParent(this);
}

std::shared_ptr<Node> Node::removeChild(Node* child) {
  if (!child) return nullptr;
  auto it = mChildren.FindEntry(child->getName());
  if (it == mChildren.end() || it->second.get() != child) return child->weak_from_this().lock();
  std::shared_ptr<Node> removed = std::move(it->second);
  cancelUpdate(child);
  mChildren.Erase(it);
  child->setParent(nullptr);
  return removed;
}

void Node::forgetChild(Node* child) {
  for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
    if (it->second.get() != child) continue;
    mChildren.Erase(it);
    return;
  }
}

void Node::removeAllChildren() {
  // Children that nothing else holds go with the map.
  auto children = std::move(mChildren);
  mChildren.Clear();
  mChildrenToUpdate.clear();
  for (auto& [name, child] : children) child->setParent(nullptr);
}

void Node::needUpdate(bool forceParentUpdate) {
  mNeedParentUpdate = true;
  mNeedChildUpdate = true;
  mCachedTransformOutOfDate = true;
  if (mParent && (forceParentUpdate || !mParentNotified)) mParentNotified = true;
  mChildrenToUpdate.clear();
}

void Node::cancelUpdate(Node* child) {
  mChildrenToUpdate.erase(std::remove(mChildrenToUpdate.begin(), mChildrenToUpdate.end(), child),
                          mChildrenToUpdate.end());
  if (mChildrenToUpdate.empty() && mParent && !mNeedChildUpdate) {
    mParent->cancelUpdate(this);
    mParentNotified = false;
  }
}

}  // namespace GameEngine

// The kernel's tree node, base of the badge nodes and the scene node. A node holds its children by name and knows
// its parent; its local position, orientation and scale are kept here, and the world position looks one level up.
// Removing children discards them from the tree; it does not destroy them. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kernel/allocated_object.h"
#include "platform/core/ordered_map.h"
#include "platform/core/run_local.h"
#include "platform/math/math.h"

namespace GameEngine {

// A parent holds its children; a child names its parent without holding it, and the parent's going clears that.
class Node : public AllocatedObject, public std::enable_shared_from_this<Node> {
 public:
  Node();
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Drops the children, leaves the parent and the update queue, then marks the node destroyed.
  void destroy() override;

  // Stores the parent; does not touch any children map.
  virtual void setParent(Node* parent);
  virtual std::shared_ptr<Node> createChildImpl() = 0;
  virtual std::shared_ptr<Node> createChildImpl(const std::string& name) = 0;
  // Stores q normalised; a q of zero length becomes the identity.
  virtual void setOrientation(const platform::Quaternion& q);
  virtual void setPosition(const platform::Vector3& pos);
  virtual void setPosition(float x, float y, float z);
  virtual platform::Vector3 getPosition() const;
  // The parent's position plus this node's, one level only.
  virtual platform::Vector3 getWorldPosition() const;
  virtual std::shared_ptr<Node> createChild(const std::string& name);
  // Enters `child` under its name. A name already present raises DuplicateKey and changes nothing; a child that
  // has a parent is reported and moved here.
  virtual void addChild(std::shared_ptr<Node> child);
  // Takes `child` out when it is this node's child under its current name; returns it either way.
  virtual std::shared_ptr<Node> removeChild(Node* child);
  virtual void removeAllChildren();
  virtual void needUpdate(bool forceParentUpdate = false);
  virtual void cancelUpdate(Node* child);

  const std::string& getName() const { return mName; }
  // Does not re-key the node in its parent's map.
  void setName(std::string name) { mName = std::move(name); }
  Node* getParent() const { return mParent; }
  const platform::Quaternion& getOrientation() const { return mOrientation; }
  const platform::Vector3& getScale() const { return mScale; }
  const platform::OrderedMap<std::string, std::shared_ptr<Node>>& getChildren() const { return mChildren; }
  bool isParentNotified() const { return mParentNotified; }

 protected:
  Node* mParent = nullptr;
  platform::OrderedMap<std::string, std::shared_ptr<Node>> mChildren;  // keyed by their names when added
  std::vector<Node*> mChildrenToUpdate;
  bool mNeedParentUpdate = true;
  bool mNeedChildUpdate = true;
  bool mParentNotified = false;
  bool mQueuedForUpdate = false;
  std::string mName;
  platform::Quaternion mOrientation = platform::IdentityQuaternion();
  platform::Vector3 mPosition{0, 0, 0};
  platform::Vector3 mScale{1, 1, 1};
  bool mInheritOrientation = true;
  bool mInheritScale = true;
  // The derived, initial and cached transforms are kept for derived nodes; nothing here computes them.
  platform::Quaternion mDerivedOrientation = platform::IdentityQuaternion();
  platform::Vector3 mDerivedPosition{0, 0, 0};
  platform::Vector3 mDerivedScale{1, 1, 1};
  platform::Vector3 mInitialPosition{0, 0, 0};
  platform::Quaternion mInitialOrientation = platform::IdentityQuaternion();
  platform::Vector3 mInitialScale{1, 1, 1};
  platform::Matrix4 mCachedTransform{0.0f};
  bool mCachedTransformOutOfDate = true;

  // Nodes queued for update.
  static platform::RunLocal<std::vector<Node*>> msQueuedUpdates;

 private:
  void leaveQueue();
  void forgetChild(Node* child);
};

}  // namespace GameEngine

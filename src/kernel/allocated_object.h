// The base of poolable kernel objects: an owner's tag, and the destroyed and freed flags of the pool contract.
#pragma once

#include <any>

namespace GameEngine {

class Pool;

// The pool contract: `free` resets an object for reuse and returns what it owns to the pools; `alloc` marks one
// taken for use again, which the pools leave to the taker.
class IPoolObject {
 public:
  virtual ~IPoolObject() = default;
  virtual void alloc() = 0;
  virtual void free() = 0;

 private:
  friend class Pool;
  // The typed pool that made this object and owns its memory; none for objects made elsewhere, which no pool takes.
  const Pool* mPool = nullptr;
};

class AllocatedObject : public IPoolObject {
 public:
  AllocatedObject() = default;
  ~AllocatedObject() override = default;

  // Drops the tag and marks the object destroyed; frees it unless it was freed already. Derived classes release
  // their own parts first and end with this.
  virtual void destroy() {
    mTag.reset();
    mIsDestroy = true;
    if (!mIsFree) {
      free();
      mIsFree = true;
    }
  }
  virtual void setTag(std::any tag) { mTag = std::move(tag); }
  void alloc() override { mIsFree = false; }
  // Derived classes reset their fields and end with this.
  void free() override { mIsFree = true; }

  const std::any& getTag() const { return mTag; }
  bool isDestroy() const { return mIsDestroy; }
  bool isFree() const { return mIsFree; }

 protected:
  std::any mTag;
  bool mIsDestroy = false;
  bool mIsFree = false;
};

}  // namespace GameEngine

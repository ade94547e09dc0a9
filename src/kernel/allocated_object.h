// The base of poolable kernel objects: an owner's tag, and the destroyed and freed flags of the pool contract.
#pragma once

#include <any>

namespace GameEngine {

// The pool contract: `alloc` when an object is taken from a pool, `free` when it goes back.
class IPoolObject {
 public:
  virtual ~IPoolObject() = default;
  virtual void alloc() = 0;
  virtual void free() = 0;
};

class AllocatedObject : public IPoolObject {
 public:
  AllocatedObject() = default;
  ~AllocatedObject() override = default;

  // Marks the object destroyed and frees it.
  virtual void destroy() {
    mIsDestroy = true;
    free();
  }
  virtual void setTag(std::any tag) { mTag = std::move(tag); }
  void alloc() override {
    mIsDestroy = false;
    mIsFree = false;
  }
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

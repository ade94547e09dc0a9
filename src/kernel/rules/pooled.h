// Taking kernel objects of the rules from the kernel's pools and giving them back.
#pragma once

#include "kernel/pool_util.h"

namespace GameEngine {

// An object of T from its pool, marked in use; none while there is no pool registry.
template <typename T>
T* TakeFromPool() {
  PoolUtil* pools = PoolUtil::getSingletonPtr();
  T* obj = pools ? pools->Spwan<T>() : nullptr;
  if (obj) obj->alloc();
  return obj;
}

// Gives obj back to its pool and clears the reference. An object already freed is not given back again, since the
// pool would then hand it out twice.
template <typename T>
void GiveToPool(T*& obj) {
  if (!obj) return;
  if (!obj->isFree()) {
    if (PoolUtil* pools = PoolUtil::getSingletonPtr()) pools->UnSpwan(obj);
  }
  obj = nullptr;
}

}  // namespace GameEngine

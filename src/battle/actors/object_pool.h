// A pool of objects by text key: one last-in first-out stack per key, each holding at most capacity + 1 objects.
// The pool names its objects by handle and owns none of them: an object destroyed while pooled turns into a dead
// entry, which a take drops. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/object.h"

namespace HRX {

class PoolLink {
 public:
  int Size() const { return static_cast<int>(m_Stack.size()); }
  // The top object; null when the stack is empty or the top one is gone (it leaves the stack either way).
  platform::Object* Pop();
  // False, and nothing stored, for null.
  bool Push(platform::Object* obj);
  // The objects that still exist, top first.
  std::vector<platform::Object*> GetAllItems() const;
  void Clear() { m_Stack.clear(); }

 private:
  std::vector<platform::Handle<platform::Object>> m_Stack;  // top last
};

class ObjectPool {
 public:
  explicit ObjectPool(std::int32_t capacity) : m_Capacity(capacity) {}

  // Null for an empty key, a key without a stack or an empty stack.
  platform::Object* Get(const std::string& key);
  // False for null or an empty key, and when the key's stack already holds more than the capacity; so a key holds
  // up to capacity + 1 objects.
  bool Add(const std::string& key, platform::Object* obj);
  // Every pooled object that still exists (each key's stack top first, keys in order); the pool is empty afterwards.
  std::vector<platform::Object*> Clear();

 private:
  std::int32_t m_Capacity;
  std::map<std::string, PoolLink> m_PoolMap;
};

}  // namespace HRX

/*
 * Stores handles in one stack per key, so that the object added last is reused first. Dead entries
 * stay in a stack, and count towards its size, until they are popped or the pool is cleared.
 */
#include "battle/actors/object_pool.h"

namespace HRX {

platform::Object* PoolLink::Pop() {
  if (m_Stack.empty()) return nullptr;
  platform::Object* top = m_Stack.back().Get();
  m_Stack.pop_back();
  return top;
}

bool PoolLink::Push(platform::Object* obj) {
  if (!platform::IsAlive(obj)) return false;
  m_Stack.emplace_back(obj);
  return true;
}

std::vector<platform::Object*> PoolLink::GetAllItems() const {
  std::vector<platform::Object*> items;
  for (auto it = m_Stack.rbegin(); it != m_Stack.rend(); ++it) {
    if (platform::Object* obj = it->Get()) items.push_back(obj);
  }
  return items;
}

platform::Object* ObjectPool::Get(const std::string& key) {
  if (key.empty()) return nullptr;
  auto it = m_PoolMap.find(key);
  return it == m_PoolMap.end() ? nullptr : it->second.Pop();
}

bool ObjectPool::Add(const std::string& key, platform::Object* obj) {
  if (!platform::IsAlive(obj) || key.empty()) return false;
  PoolLink& link = m_PoolMap[key];
  // Tested before the push: with capacity 2, sizes 0, 1 and 2 pass and the stack reaches 3, where
  // the next object is refused and stays with the caller.
  if (link.Size() > m_Capacity) return false;
  return link.Push(obj);
}

std::vector<platform::Object*> ObjectPool::Clear() {
  std::vector<platform::Object*> all;
  for (auto& [key, link] : m_PoolMap) {
    // Collected before the handles go, since the caller gets the only list of the objects left to
    // dispose of.
    for (platform::Object* obj : link.GetAllItems()) all.push_back(obj);
    link.Clear();
  }
  m_PoolMap.clear();
  return all;
}

}  // namespace HRX

#include "kernel/pool_util.h"

#include <cxxabi.h>

#include <cstdlib>

#include "kernel/log_manager.h"
#include "platform/core/run_local.h"

namespace GameEngine {

std::string TypeFullName(const std::type_info& type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : type.name();
  std::free(readable);
  return name;
}

void ReportPoolDoubleRelease() {
  if (LogManager* logs = LogManager::getSingletonPtr()) {
    logs->logError("Internal error. Trying to destroy object that is already released to pool.");
  }
}

Pool::Pool(const std::type_info& type, Make make) : mTypeName(TypeFullName(type)), mMake(make) {
  _deactiveObjs.reserve(4);
}

Pool::~Pool() = default;

IPoolObject* Pool::make() {
  mMade.push_back(mMake());
  IPoolObject* obj = mMade.back().get();
  obj->mPool = this;
  return obj;
}

void Pool::New(std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) _deactiveObjs.push_back(make());
}

std::size_t Pool::idleCount() const {
  std::lock_guard lock(mLock);
  return _deactiveObjs.size();
}

void Pool::Log() const {
  if (LogManager* logs = LogManager::getSingletonPtr()) {
    logs->logMessage("Type:" + mTypeName + " unactiveCount:" + std::to_string(idleCount()), LML_NORMAL);
  }
}

namespace {
// Dropped after every other run-local: objects lent out stay valid whatever is torn down before them, the engine
// root included.
platform::RunLocal<PoolUtil::Store> g_poolStore(platform::kDropLast);
}  // namespace

PoolUtil::Store& PoolUtil::TheStore() { return *g_poolStore; }

PoolUtil::PoolUtil() = default;
PoolUtil::~PoolUtil() = default;

Pool* PoolUtil::findPool(const std::type_info& type) const {
  const auto* pool = TheStore().pools.Find(std::type_index(type));
  return pool ? pool->get() : nullptr;
}

std::size_t PoolUtil::NextTypeSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void PoolUtil::cachePool(std::size_t slot, Pool* pool) {
  std::vector<Pool*>& bySlot = TheStore().bySlot;
  if (slot >= bySlot.size()) bySlot.resize(slot + 1, nullptr);
  bySlot[slot] = pool;
}

Pool& PoolUtil::addPool(const std::type_info& type, std::unique_ptr<Pool> pool) {
  return *TheStore().pools.Add(std::type_index(type), std::move(pool));
}

void PoolUtil::Log() const {
  for (const auto& [type, pool] : TheStore().pools) pool->Log();
}

}  // namespace GameEngine

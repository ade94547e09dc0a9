/*
 * Loads asset bundles over several frames and frees them by reference count. A requested name gets
 * one shared record, which goes into the loading list, or into the ready list while loading is
 * full, and moves to the loaded list on completion; a record whose count reaches 0 is also put in
 * the unload list. Each frame, Update first completes finished loads, then fills the freed places
 * from the ready list, then handles the unload list. Loading and releasing walk the same
 * dependency tree, so their counts must stay mirror images.
 */
#include "minigames/base/asset_bundle_manager.h"

#include <optional>

#include "platform/assets/bundle_manifest.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/io/files.h"
#include "platform/lua/lua_state.h"

namespace mq::MiniGameBase {

namespace {

struct ManagerState {
  std::optional<std::string> folder;
  platform::Handle<AssetBundleManager> instance;
};
platform::RunLocal<ManagerState> g_state;

// Returns a shared pointer by value, so the caller keeps the record alive even if it is then
// erased from the list.
AssetBundleRecordPtr FindIn(const platform::OrderedMap<std::string, AssetBundleRecordPtr>& list,
                            const std::string& name) {
  const AssetBundleRecordPtr* found = list.Find(name);
  return found ? *found : nullptr;
}

}  // namespace

const std::string& AssetBundleManager::abFolder() {
  ManagerState& state = *g_state;
  if (!state.folder) state.folder = platform::Paths::StreamingAssets().string();
  return *state.folder;
}

AssetBundleManager* AssetBundleManager::Instance() { return g_state->instance.Get(); }

void AssetBundleManager::OnCreate() { g_state->instance = platform::Handle<AssetBundleManager>(this); }

// A load requested before this has run finds no dependencies for its name and opens that bundle
// alone.
void AssetBundleManager::OnFirstFrame() { LoadMainfest(); }

// ---- manifest ----

void AssetBundleManager::LoadMainfest() {
  // Emptied first, so after a failed read no bundle counts as known, not even from an earlier
  // manifest.
  m_dependsDataList.clear();
  AssetBundle bundle =
      platform::AssetArchive::OpenFile(GetABPath(std::string(platform::AssetBundleManifest::kArchiveName)));
  if (!bundle) {
    platform::Console::Error("LoadMainfest ab NULL error !");
    return;
  }
  auto* manifest = bundle->LoadAsset<platform::AssetBundleManifest>(platform::AssetBundleManifest::kAssetPath);
  if (!manifest) {
    platform::Console::Error("LoadMainfest NULL error !");
    manifestBundle_ = std::move(bundle);
    return;
  }
  // The names are copied into the map before Unload, since the manifest is an asset of that
  // bundle.
  for (const auto& entry : manifest->Entries()) m_dependsDataList[entry.name] = entry.dependencies;
  bundle->Unload(true);
  platform::Console::Info("AssetBundleLoadMgr dependsCount=" + std::to_string(m_dependsDataList.size()));
}

// ---- loading ----

AssetBundleRecord* AssetBundleManager::Find(const std::string& name) const {
  if (auto r = FindIn(m_loadedABList, name)) return r.get();
  if (auto r = FindIn(m_loadingABList, name)) return r.get();
  if (auto r = FindIn(m_readyABList, name)) return r.get();
  return nullptr;
}

// Counts once per path through the dependency tree, not once per bundle. If A needs B and C, and
// both need D, then one more load of A adds 1 to A, B and C and 2 to D. UnloadAssetBundleAsync
// takes off the same amounts.
void AssetBundleManager::AddRef(AssetBundleRecord& record) {
  ++record.refCount;
  for (const auto& dependency : record.depends) AddRef(*dependency);
}

void AssetBundleManager::LoadAsync(const std::string& name, AssetBundleLoadCallBack callFun) {
  if (!callFun) {
    platform::Console::Error("LoadAsync needs a callback: " + name);
    return;
  }
  LoadAssetBundleAsync(name, std::move(callFun));
}

AssetBundleRecordPtr AssetBundleManager::LoadAssetBundleAsync(const std::string& name,
                                                              AssetBundleLoadCallBack callFun) {
  // Already loaded: the callback runs before this call returns, so a caller must be ready for it
  // by then.
  if (AssetBundleRecordPtr loaded = FindIn(m_loadedABList, name)) {
    AddRef(*loaded);
    if (callFun) callFun(loaded->ab);
    return loaded;
  }
  AssetBundleRecordPtr waiting = FindIn(m_loadingABList, name);
  if (!waiting) waiting = FindIn(m_readyABList, name);
  // Not finished yet: the callback joins the record's list and runs with the others on completion.
  // No second file request is made.
  if (waiting) {
    AddRef(*waiting);
    waiting->callFunList.push_back(std::move(callFun));
    return waiting;
  }
  // A name met again while its own dependencies are being requested closes a cycle: that request fails.
  if (requesting_.contains(name)) {
    platform::Console::Error(platform::Format("LoadAssetbundle depend cycle ! assetBundleName:{0}", name));
    if (callFun) callFun(nullptr);
    return nullptr;
  }
  auto record = std::make_shared<AssetBundleRecord>();
  record->assetBundleName = name;
  record->refCount = 1;
  record->callFunList.push_back(std::move(callFun));
  if (auto it = m_dependsDataList.find(name); it != m_dependsDataList.end() && !it->second.empty()) {
    const std::vector<std::string> dependencies = it->second;
    // Set in full before the loop, because a dependency that is already loaded reports from inside
    // it. With two dependencies, one of them loaded, the count goes from 2 to 1 here and to 0 when
    // the other one reports.
    record->dependLoadingCount = static_cast<int>(dependencies.size());
    const AssetBundleLoadCallBack onDependency = DependencyCallback(record);
    requesting_.insert(name);
    for (const std::string& dependency : dependencies) {
      // A null result comes from a cycle. It is left out of depends, so AddRef and the release
      // never follow that edge.
      if (AssetBundleRecordPtr depend = LoadAssetBundleAsync(dependency, onDependency))
        record->depends.push_back(depend);
    }
    requesting_.erase(name);
  }
  // With 9 records in the loading list this one becomes the tenth and starts now; the next one
  // waits in the ready list. A record holds its place until it completes, which includes the time
  // it waits for dependencies.
  if (m_loadingABList.size() < static_cast<std::size_t>(MAX_LOADING_COUNT)) {
    DoLoad(*record);
    m_loadingABList.Set(name, record);
  } else {
    m_readyABList.Set(name, record);
  }
  return record;
}

// Starts opening the bundle's own file without waiting for its dependencies. Only the completion
// waits for them.
void AssetBundleManager::DoLoad(AssetBundleRecord& record) {
  record.request = platform::AssetArchive::OpenFileAsync(GetABPath(record.assetBundleName));
  if (!record.request) {
    platform::Console::Error(
        platform::Format("LoadAssetbundle path error ! assetBundleName:{0}", record.assetBundleName));
  }
}

AssetBundleLoadCallBack AssetBundleManager::DependencyCallback(const AssetBundleRecordPtr& record) {
  // The record is held weakly because it owns its dependencies through depends, and they own this
  // callback through callFunList. A strong pointer here would close an ownership loop for as long
  // as the callback is stored.
  return [self = platform::Handle<AssetBundleManager>(this),
          weak = std::weak_ptr<AssetBundleRecord>(record)](const AssetBundle&) {
    AssetBundleRecordPtr waiting = weak.lock();
    AssetBundleManager* manager = self.Get();
    if (waiting && manager) manager->OnDependencyLoaded(waiting);
  };
}

// Runs for failed dependencies as well, since the callback ignores the bundle it gets: a dependent
// waits for every report, not for every success.
void AssetBundleManager::OnDependencyLoaded(const AssetBundleRecordPtr& record) {
  if (record->dependLoadingCount <= 0) {
    platform::Console::Error(
        platform::Format("LoadAssetbundle depend error ! assetBundleName:{0}", record->assetBundleName));
    return;
  }
  --record->dependLoadingCount;
  // If the file is already open, the record completes right here, inside the dependency's own
  // callbacks. Otherwise Update picks it up once the request is done.
  if (record->dependLoadingCount == 0 && record->request && record->request->IsDone()) DoLoadedCallFun(record);
}

void AssetBundleManager::DoLoadedCallFun(const AssetBundleRecordPtr& record) {
  const std::string& name = record->assetBundleName;
  if (record->request) {
    record->ab = record->request->GetArchive();
    // Dropping the request marks the record as completed; Update tests for this before it
    // completes a record.
    record->request.reset();
    m_loadingABList.Erase(name);
    m_loadedABList.Set(name, record);
  }
  if (!record->ab) {
    // A failed record leaves the lists, so the next load of the name starts afresh with a new
    // record.
    if (!m_loadedABList.Erase(name)) m_loadingABList.Erase(name);
    platform::Console::Error("LoadAssetbundle Error :" + name);
  }
  // The callbacks may load, release or destroy anything, this manager included: they run from a list of their own.
  std::vector<AssetBundleLoadCallBack> callbacks;
  callbacks.swap(record->callFunList);
  const AssetBundle bundle = record->ab;
  for (const auto& callback : callbacks) {
    if (callback) callback(bundle);
  }
}

// ---- the frame ----

void AssetBundleManager::Update() {
  if (!m_loadingABList.empty()) {
    // Finished records are collected first because completing one erases it from the list being
    // walked.
    m_tempLoadeds.clear();
    for (const auto& [name, record] : m_loadingABList) {
      if (record->dependLoadingCount == 0 && record->request && record->request->IsDone())
        m_tempLoadeds.push_back(record);
    }
    // The scratch list is lent out for the walk: a callback may start another walk of the manager's lists.
    std::vector<AssetBundleRecordPtr> done;
    done.swap(m_tempLoadeds);
    for (const auto& record : done) {
      // An earlier completion's callbacks may have completed this one already.
      if (record->request) DoLoadedCallFun(record);
    }
    done.clear();
    m_tempLoadeds.swap(done);
  }
  // Example: with 8 loading and 5 ready, two are started, the loop stops at 10 and three stay
  // ready. They are erased from the ready list only after the walk over it has ended.
  if (!m_readyABList.empty() && m_loadingABList.size() < static_cast<std::size_t>(MAX_LOADING_COUNT)) {
    m_tempLoadeds.clear();
    for (const auto& [name, record] : m_readyABList) {
      DoLoad(*record);
      m_tempLoadeds.push_back(record);
      m_loadingABList.Set(name, record);
      if (m_loadingABList.size() >= static_cast<std::size_t>(MAX_LOADING_COUNT)) break;
    }
    for (const auto& record : m_tempLoadeds) m_readyABList.Erase(record->assetBundleName);
    m_tempLoadeds.clear();
  }
  if (!m_unloadABList.empty()) {
    m_tempLoadeds.clear();
    // A record with count 0 that is still loading or ready matches no branch and stays queued
    // until its load ends. One that was requested again in the meantime has a count above 0 and
    // leaves the queue with its bundle kept.
    for (const auto& [name, record] : m_unloadABList) {
      if (record->refCount == 0 && record->ab) {
        DoUnload(*record);
        m_loadedABList.Erase(name);
        m_tempLoadeds.push_back(record);
      } else if (record->refCount > 0) {
        m_tempLoadeds.push_back(record);
      } else if (!record->request && FindIn(m_readyABList, name) != record) {
        m_tempLoadeds.push_back(record);  // its load failed: nothing is left to unload
      }
    }
    for (const auto& record : m_tempLoadeds) m_unloadABList.Erase(record->assetBundleName);
    m_tempLoadeds.clear();
  }
}

// ---- release ----

void AssetBundleManager::UnloadAssetBundleAsync(const std::string& name) {
  // All three lists are searched, so a load may be released before it has finished.
  AssetBundleRecordPtr record = FindIn(m_loadedABList, name);
  if (!record) record = FindIn(m_loadingABList, name);
  if (!record) record = FindIn(m_readyABList, name);
  if (!record) {
    platform::Console::Error(platform::Format("UnLoadAssetbundle error ! assetBundleName:{0}", name));
    return;
  }
  if (record->refCount == 0) {
    platform::Console::Error(platform::Format("UnLoadAssetbundle refCount error ! assetBundleName:{0}", name));
    return;
  }
  // After two loads of a bundle the first release takes its count from 2 to 1, and the second to
  // 0, which queues it. The archive itself stays open until Update handles the queue.
  --record->refCount;
  for (const auto& dependency : record->depends) UnloadAssetBundleAsync(dependency->assetBundleName);
  // A queued record of an earlier load of the name (one that failed) gives way to this one.
  if (record->refCount == 0) m_unloadABList.Set(name, record);
}

void AssetBundleManager::DoUnload(AssetBundleRecord& record) {
  if (record.ab) record.ab->Unload(true);
  record.ab.reset();
}

platform::Object* AssetBundleManager::LoadAssetFrom(const std::string& bundleName, const std::string& path) const {
  AssetBundleRecordPtr record = FindIn(m_loadedABList, bundleName);
  return record && record->ab ? record->ab->LoadAsset(path) : nullptr;
}

// ---- scripts ----

void AssetBundleManager::Describe(platform::Type<AssetBundleManager>& type) {
  using platform::Value;
  using Args = std::span<const Value>;
  // A missing or non-string script argument becomes an empty string instead of raising an error.
  auto text = [](Args args, std::size_t i) {
    return i < args.size() && args[i].Is<std::string>() ? args[i].As<std::string>() : std::string();
  };
  type.Method("IsABExist",
              [text](AssetBundleManager& self, Args args) { return Value(self.IsABExist(text(args, 0))); });
  // LoadAsync(name, function(name)): the function gets the bundle's name once it is loaded, or nil.
  type.Method("LoadAsync", [text](AssetBundleManager& self, Args args) {
    const std::string name = text(args, 0);
    const platform::LuaFunction done = args.size() > 1 ? platform::LuaFunction::From(args[1]) : platform::LuaFunction();
    // A script without a function gets an error raised, whereas the C++ LoadAsync only logs one.
    if (!done) throw platform::FormatError("LoadAsync(name, function) needs its function");
    self.LoadAsync(name, [done, name](const AssetBundle& bundle) {
      if (done) done(bundle ? Value(name) : Value());
    });
    return Value();
  });
  type.Method("Unload", [text](AssetBundleManager& self, Args args) {
    self.Unload(text(args, 0));
    return Value();
  });
  type.Method("LoadAsset", [text](AssetBundleManager& self, Args args) {
    platform::Object* asset = self.LoadAssetFrom(text(args, 0), text(args, 1));
    // Scripts get the asset's id rather than a pointer, and nil when there is no such asset.
    return asset ? Value(asset->Id()) : Value();
  });
}

HRX_REGISTER(AssetBundleManager);

}  // namespace mq::MiniGameBase

/*
 * Passes the map's level-of-detail changes on to the registered handlers. The installed event
 * source is process-wide and guarded by a mutex, while the dispatcher and the subscription are
 * run-local. Init subscribes OnMapLodChange to the source; each change then stores its values in
 * the dispatcher and performs it. DeInit takes both the dispatcher and the subscription away.
 */
#include "framework/root/map_lod_change_registry.h"

#include <memory>
#include <mutex>
#include <utility>

#include "framework/loops/update_controllers.h"
#include "platform/core/run_local.h"

namespace HRX {
namespace {

struct Sources {
  std::mutex mutex;
  MapLodChangeRegistry::EventSource source;
};

Sources& InstalledSources() {
  static Sources sources;
  return sources;
}

// Returns a copy so that add and remove run after the lock is released; a source that called
// InstallEventSource from there would otherwise lock the same mutex twice.
MapLodChangeRegistry::EventSource Source() {
  std::lock_guard lock(InstalledSources().mutex);
  return InstalledSources().source;
}

struct LodRegistryState {
  // Shared, so that a handler that calls DeInit while the change runs does not free the list under it.
  std::shared_ptr<MapLodChangeUpdateController> m_MapLodChangeDispatcher;
  bool m_Initialized = false;
  MapLodChangeRegistry::ChangeHandler subscribed;  // the handler given to the facade, to take it back
};

platform::RunLocal<LodRegistryState> g_lod;

// Made on first use, by Register or Init, whichever comes first, so Init keeps the handlers
// registered before it.
MapLodChangeUpdateController& Dispatcher() {
  auto& dispatcher = g_lod->m_MapLodChangeDispatcher;
  if (!dispatcher) dispatcher = std::make_shared<MapLodChangeUpdateController>();
  return *dispatcher;
}

}  // namespace

MapLodChangeRegistry::EventSource MapLodChangeRegistry::InstallEventSource(EventSource source) {
  std::lock_guard lock(InstalledSources().mutex);
  return std::exchange(InstalledSources().source, std::move(source));
}

void MapLodChangeRegistry::Init() {
  LodRegistryState& s = *g_lod;
  if (s.m_Initialized) return;
  Dispatcher();
  s.subscribed = ChangeHandler(&MapLodChangeRegistry::OnMapLodChange);
  if (EventSource source = Source(); source.add) source.add(s.subscribed);
  // Set last, so that an add that throws leaves Init free to run again.
  s.m_Initialized = true;
}

void MapLodChangeRegistry::DeInit() {
  LodRegistryState& s = *g_lod;
  if (!s.m_Initialized) return;
  // Dropped before unsubscribing: a change that arrives during remove finds no dispatcher and is
  // ignored.
  s.m_MapLodChangeDispatcher.reset();
  if (EventSource source = Source(); source.remove) source.remove(s.subscribed);
  s.subscribed = nullptr;
  s.m_Initialized = false;
}

bool MapLodChangeRegistry::IsInitialized() { return g_lod->m_Initialized; }

void MapLodChangeRegistry::Register(IMapLodChangeHandler* handler) { Dispatcher().AddAction(handler, handler); }

void MapLodChangeRegistry::Unregister(IMapLodChangeHandler* handler) {
  if (auto& dispatcher = g_lod->m_MapLodChangeDispatcher) dispatcher->RemoveAction(handler);
}

void MapLodChangeRegistry::OnMapLodChange(int lod, float height) {
  std::shared_ptr<MapLodChangeUpdateController> dispatcher = g_lod->m_MapLodChangeDispatcher;
  if (!dispatcher) return;
  dispatcher->CurrentLod = lod;
  dispatcher->CurrentCameraHeight = height;
  dispatcher->Perform();
}

}  // namespace HRX

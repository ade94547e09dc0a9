// The two entry components of a bridge-variant game, on one scene object of the entry template. The template
// generator instantiates the game's templates from its references under the entry, each named after its reference,
// waits until every load has answered, and hands over to the entry, which makes the scene's game root current,
// registers the bus and every active manager with it, waits until each manager that starts asynchronously is ready
// and then opens the root's gate. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "minigames/toolkit/bridge/zel.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG {

class PolyGameEntry : public ZelBehaviour {
  HRX_OBJECT(PolyGameEntry, ZelBehaviour, "RaruzaDevi::QoVedeRedodu::ZelG::PolyGameEntry")

 public:
  static void Describe(platform::Type<PolyGameEntry>& type);
  void StartInit();
  // Registration: the root made current again, the bus and the managers registered, then one readiness poll a
  // frame, and the gate opened in the frame after the poll that found every manager ready.
  platform::Task<void> Init();

 protected:
  void OnCreate() override;
};

class PolyGameEntryGenFromPrefab : public ZelBehaviour {
  HRX_OBJECT(PolyGameEntryGenFromPrefab, ZelBehaviour, "RaruzaDevi::QoVedeRedodu::ZelG::PolyGameEntryGenFromPrefab")

 public:
  static void Describe(platform::Type<PolyGameEntryGenFromPrefab>& type);

  bool fromLua = true;
  platform::Handle<PolyGameEntry> gameEntry;
  std::vector<std::shared_ptr<ZelReferObject>> list;
  std::shared_ptr<zel::ZelLoadingHelper> _zelLoadingHelper;  // shared with the start's routine

  // The pending loads of the running start, or null.
  std::vector<std::shared_ptr<zel::ZelLoadingRefer>>* loadingList() {
    return _zelLoadingHelper ? _zelLoadingHelper->loadingList.get() : nullptr;
  }
  // Starts the game; every call is a start of its own.
  void StartFromLua();
  void StartFromScene() { StartFromLua(); }
  void OnValidate() { KeepDistinct(list); }

 protected:
  void OnFirstFrame() override { StartFromLua(); }

 private:
  platform::Task<void> AwaitTemplates(std::shared_ptr<zel::ZelLoadingHelper> helper);
};

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG

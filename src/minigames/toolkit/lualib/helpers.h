// Small components of the Lua-library variant that hold editor-made data for Lua scripts, and the one that relays
// per-frame synchronisation to an object that implements ISync.
#pragma once

#include <string>
#include <vector>

#include "minigames/toolkit/lualib/zel.h"

namespace RaruzaDevi::lib_Tavrin::Helper {

// One clip transition of the animation player with the local placement it starts from.
struct ClipWithRootMotion {
  platform::Handle<platform::Object> clip;
  platform::Vector3 localPosition{0, 0, 0};
  platform::Vector3 localEulerAngles{0, 0, 0};
};

class ZelClipTransition : public platform::Behaviour {
  HRX_OBJECT(ZelClipTransition, platform::Behaviour, "RaruzaDevi::lib_Tavrin::Helper::ZelClipTransition")

 public:
  zel::UDictionary<std::string, ClipWithRootMotion> clipDict;
  const ClipWithRootMotion* GetByName(const std::string& clipName) const { return clipDict.Find(clipName); }
};

class ZelITransition : public platform::Behaviour {
  HRX_OBJECT(ZelITransition, platform::Behaviour, "RaruzaDevi::lib_Tavrin::Helper::ZelITransition")

 public:
  static void Describe(platform::Type<ZelITransition>& type) { type.Field("transition", &ZelITransition::transition); }
  platform::Handle<platform::Object> transition;
};

class ZelListRefer : public platform::Behaviour {
  HRX_OBJECT(ZelListRefer, platform::Behaviour, "RaruzaDevi::lib_Tavrin::Helper::ZelListRefer")

 public:
  static void Describe(platform::Type<ZelListRefer>& type) { type.Field("refers", &ZelListRefer::refers); }
  std::vector<platform::Handle<platform::Object>> refers;
};

class ISync {
 public:
  virtual ~ISync() = default;
  virtual void SyncFrom() = 0;
  virtual void SyncTo() = 0;
};

// Calls the synchronised object each frame (SyncFrom, when autoUpdate) and after every frame's updates (SyncTo,
// when autoLateUpdate). `sync` names a component that implements ISync.
class SyncParameterBehaviour : public platform::Behaviour {
  HRX_OBJECT(SyncParameterBehaviour, platform::Behaviour, "RaruzaDevi::lib_Tavrin::Helper::SyncParameterBehaviour")

 public:
  static void Describe(platform::Type<SyncParameterBehaviour>& type) {
    type.Field("sync", &SyncParameterBehaviour::sync)
        .Field("autoUpdate", &SyncParameterBehaviour::autoUpdate)
        .Field("autoLateUpdate", &SyncParameterBehaviour::autoLateUpdate);
  }
  platform::Handle<platform::Component> sync;
  bool autoUpdate = false;
  bool autoLateUpdate = true;

 private:
  ISync* Sync() const { return dynamic_cast<ISync*>(sync.Get()); }
  void OnFrame() override {
    if (!autoUpdate) return;
    if (auto* s = Sync()) s->SyncFrom();
  }
  void OnLateFrame() override {
    if (!autoLateUpdate) return;
    if (auto* s = Sync()) s->SyncTo();
  }
};

}  // namespace RaruzaDevi::lib_Tavrin::Helper

// The toolkit's bridge variant, as the bridge-building game uses it: the toolkit's classes made for this variant,
// under their own namespaces and with their own state. Its bus keys subscribers and targets by the engine objects
// themselves, its registry logs through the static switch `DebugMgr` and warns of a manager it cannot find, and its
// roots raise the static frame events. Its references load bundle paths through the game's loader, its pool manager
// is fed from a list of references, and its sound manager follows the host's sound switch.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "minigames/toolkit/bridge/refer.h"
#include "minigames/toolkit/zel_variant.h"

namespace RaruzaDevi::QoVedeRedodu {

struct BridgeVariant {
  static constexpr bool kArcade = false;
  // Options where the variants differ: each game relies on how its own variant behaves, so each variant lists all.
  static constexpr bool kObjectBus = true;
  static constexpr bool kStaticSwitches = true;
  static constexpr bool kWarnMissingMgr = true;
  static constexpr bool kStaticFrameEvents = true;
  static constexpr std::string_view kHideEditorExtrasField = "isHideEditorExtras";
  static constexpr bool kGetMgrSearchesWholeScene = true;
  static constexpr bool kLogInited = false;
  static constexpr bool kRootResetsOnDestroy = false;
  static constexpr bool kRootRunsHostHooks = false;
  static constexpr bool kPoolsComponents = true;
  static constexpr bool kWarnForeignRelease = false;
  static constexpr bool kFpsStartsItself = true;
  static constexpr bool kFpsPublishesOnBus = false;
  static constexpr bool kFpsStoresAtQuit = true;
  static constexpr bool kCsvCaretIsComma = false;
  static constexpr bool kSfxAtHostVolume = false;
  static constexpr bool kSfxInitedWithoutPrefab = false;
  static constexpr bool kSfxSoundSwitch = true;
  static constexpr bool kTextureMissGivesNull = true;  // a load that is no texture still answers, with null
  using ReferSo = ZelG::ZelReferSo;
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 0> kShortKeys{};
  // Path asset defaults.
  static constexpr std::string_view kGamePathGameName = "QoVedeRedodu";
  static constexpr std::string_view kPoolReferSo = "Assets/RaruzaDevi/QoVedeRedodu/Data/PoolReferSo.asset";
  static constexpr std::string_view kSavePath = "QoVedeRedodu_save";
  static constexpr std::string_view kFolderPath = "Assets/RaruzaDevi/QoVedeRedodu";
  static constexpr std::string_view kAssetBundlePrefix = "raruzadevi/qovederedodu/";
  static constexpr std::string_view kShadowShaderHidden = "Hidden/RaruzaDevi/QoVedeRedodu";
  static constexpr std::string_view kShadowShaderUI = "RaruzaDevi/QoVedeRedodu";
  static constexpr std::string_view kLevelPrefix = "";
  // Registered names: each variant's classes carry its own namespace, which its content and scripts name.
  static constexpr std::string_view kZelBehaviour = "RaruzaDevi::QoVedeRedodu::ZelG::ZelBehaviour";
  static constexpr std::string_view kZelBehaviourAsync = "RaruzaDevi::QoVedeRedodu::ZelG::ZelBehaviourAsync";
  static constexpr std::string_view kZelBehaviourSingleton = "RaruzaDevi::QoVedeRedodu::ZelG::ZelBehaviourSingleton";
  static constexpr std::string_view kZelGame = "RaruzaDevi::QoVedeRedodu::ZelG::ZelGame";
  static constexpr std::string_view kDelegateMgr = "RaruzaDevi::QoVedeRedodu::ZelG::DelegateMgr";
  static constexpr std::string_view kZelPoolMgr = "RaruzaDevi::QoVedeRedodu::ZelG::ZelPoolMgr";
  static constexpr std::string_view kFpsMgr = "RaruzaDevi::QoVedeRedodu::ZelG::FpsMgr";
  static constexpr std::string_view kZelReferCollection = "RaruzaDevi::QoVedeRedodu::ZelG::PolyZelReferCollection";
  static constexpr std::string_view kZelPlugin = "RaruzaDevi::QoVedeRedodu::ZelG::ZelPlugin";
  static constexpr std::string_view kZelGamePath = "RaruzaDevi::QoVedeRedodu::ZelG::ZelGamePath";
  static constexpr std::string_view kZelLevel = "RaruzaDevi::QoVedeRedodu::ZelG::ZelLevel";
  static constexpr std::string_view kZelGameEntry = "RaruzaDevi::QoVedeRedodu::ZelG::ZelGameEntry";
  static constexpr std::string_view kZelGameEntryGenFromPrefab =
      "RaruzaDevi::QoVedeRedodu::ZelG::ZelGameEntryGenFromPrefab";
  static constexpr std::string_view kZelLoadMgr = "RaruzaDevi::QoVedeRedodu::ZelG::ZelLoadMgr";
  static constexpr std::string_view kZelLocalizeMgr = "RaruzaDevi::QoVedeRedodu::ZelG::ZelLocalizeMgr";
  static constexpr std::string_view kZelLocalizer = "RaruzaDevi::QoVedeRedodu::ZelG::ZelLocalizer";
  static constexpr std::string_view kSfxMgr = "RaruzaDevi::QoVedeRedodu::ZelG::PolySfxMgr";
};

namespace ZelG {
using V = BridgeVariant;
HRX_ZEL_CORE_NAMES(V);
using PolySfxMgr = zel::SfxMgrT<V>;
using ZelLoadMgr = zel::ZelLoadMgrT<V>;
using PolyZelReferCollection = zel::ZelReferCollectionT<V>;
using PolyZelReferCollectionData = zel::ZelReferCollectionData;
using ZelLoadingHelper = zel::ZelLoadingHelper;
using ZelLoadingRefer = zel::ZelLoadingRefer;
template <class T>
using ZelObjectPoolContainer = zel::ZelObjectPoolContainer<T>;
}  // namespace ZelG

}  // namespace RaruzaDevi::QoVedeRedodu

#include "minigames/toolkit/bridge/entry.h"
#include "minigames/toolkit/bridge/fsm_so.h"
#include "minigames/toolkit/bridge/level.h"
#include "minigames/toolkit/bridge/managers.h"

// The toolkit's Lua-library variant, on which the Lua support library stands: the toolkit's classes made for this variant, under
// their own namespaces and with their own state.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "minigames/toolkit/zel_variant.h"

namespace RaruzaDevi::lib_Tavrin {

struct LuaLibVariant {
  static constexpr bool kArcade = false;
  // Options where the variants differ: each game relies on how its own variant behaves, so each variant lists all.
  static constexpr bool kObjectBus = false;
  static constexpr bool kStaticSwitches = false;
  static constexpr bool kWarnMissingMgr = false;
  static constexpr bool kStaticFrameEvents = false;
  static constexpr std::string_view kHideEditorExtrasField = "hideEditorExtras";
  static constexpr bool kGetMgrSearchesWholeScene = false;
  static constexpr bool kLogInited = true;
  static constexpr bool kRootResetsOnDestroy = true;
  static constexpr bool kRootRunsHostHooks = false;
  static constexpr bool kPoolsComponents = true;
  static constexpr bool kWarnForeignRelease = false;
  static constexpr bool kFpsStartsItself = false;
  static constexpr bool kFpsPublishesOnBus = false;
  static constexpr bool kFpsStoresAtQuit = false;
  static constexpr bool kCsvCaretIsComma = true;
  static constexpr bool kSfxAtHostVolume = false;
  static constexpr bool kSfxInitedWithoutPrefab = true;
  static constexpr bool kSfxSoundSwitch = false;
  static constexpr bool kTextureMissGivesNull = false;
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kShortKeys{{
      {"CharactersP", "MiniGame_Name_08_Text1"},
      {"DivideP", "MiniGame_Name_08_Text2"},
      {"MultiplierP", "MiniGame_Name_08_Text3"},
      {"AttackSpeedP", "MiniGame_Name_08_Text4"},
      {"AttackSpeedP1", "MiniGame_Name_08_Text5"},
      {"SpreadShotP", "MiniGame_Name_08_Text6"},
      {"DoubleShotP", "MiniGame_Name_08_Text7"},
      {"QoMergeGrabberNew", "MiniGame_Name_08_Text8"},
  }};
  // Path asset defaults.
  static constexpr std::string_view kGamePathGameName = "";
  static constexpr std::string_view kPoolReferSo = "Assets/RaruzaDevi/Sample/Data/PoolReferSo.asset";
  static constexpr std::string_view kSavePath = "Sample_save";
  static constexpr std::string_view kFolderPath = "Assets/RaruzaDevi/Sample";
  static constexpr std::string_view kAssetBundlePrefix = "raruzadevi/Sample/";
  static constexpr std::string_view kShadowShaderHidden = "RaruzaDevi/Sample";
  static constexpr std::string_view kShadowShaderUI = "RaruzaDevi/Sample";
  static constexpr std::string_view kLevelPrefix = "level";
  // Registered names: each variant's classes carry its own namespace, which its content and scripts name.
  static constexpr std::string_view kZelBehaviour = "RaruzaDevi::lib_Tavrin::ZelG::ZelBehaviour";
  static constexpr std::string_view kZelBehaviourAsync = "RaruzaDevi::lib_Tavrin::ZelG::ZelBehaviourAsync";
  static constexpr std::string_view kZelBehaviourSingleton = "RaruzaDevi::lib_Tavrin::ZelG::ZelBehaviourSingleton";
  static constexpr std::string_view kZelGame = "RaruzaDevi::lib_Tavrin::ZelG::ZelGame";
  static constexpr std::string_view kDelegateMgr = "RaruzaDevi::lib_Tavrin::ZelG::DelegateMgr";
  static constexpr std::string_view kZelPoolMgr = "RaruzaDevi::lib_Tavrin::ZelG::ZelPoolMgr";
  static constexpr std::string_view kFpsMgr = "RaruzaDevi::lib_Tavrin::ZelG::FpsMgr";
  static constexpr std::string_view kZelReferSo = "RaruzaDevi::lib_Tavrin::ZelReferSo";
  static constexpr std::string_view kZelReferCollection = "RaruzaDevi::lib_Tavrin::ZelReferCollection";
  static constexpr std::string_view kZelPlugin = "RaruzaDevi::lib_Tavrin::ZelPlugin";
  static constexpr std::string_view kZelGamePath = "RaruzaDevi::lib_Tavrin::ZelGamePath";
  static constexpr std::string_view kZelLevel = "RaruzaDevi::lib_Tavrin::ZelLevel";
  static constexpr std::string_view kZelGameEntry = "RaruzaDevi::lib_Tavrin::ZelGameEntry";
  static constexpr std::string_view kZelGameEntryGenFromPrefab = "RaruzaDevi::lib_Tavrin::ZelGameEntryGenFromPrefab";
  static constexpr std::string_view kZelLoadMgr = "RaruzaDevi::lib_Tavrin::ZelLoadMgr";
  static constexpr std::string_view kZelLocalizeMgr = "RaruzaDevi::lib_Tavrin::ZelLocalizeMgr";
  static constexpr std::string_view kZelLocalizer = "RaruzaDevi::lib_Tavrin::ZelLocalizer";
  static constexpr std::string_view kSfxMgr = "RaruzaDevi::lib_Tavrin::UI::ZelSfxMgr";
};

namespace ZelG {
using V = LuaLibVariant;
HRX_ZEL_CORE_NAMES(V);
}  // namespace ZelG

using ZelReferSo = zel::ZelReferSoT<LuaLibVariant>;
using ZelReferCollection = zel::ZelReferCollectionT<LuaLibVariant>;
using ZelReferCollectionData = zel::ZelReferCollectionData;

namespace UI {
using ZelSfxMgr = zel::SfxMgrT<LuaLibVariant>;
}

using ZelPlugin = zel::ZelPluginT<LuaLibVariant>;
using ZelGamePath = zel::ZelGamePathT<LuaLibVariant>;
using ZelLevel = zel::ZelLevelT<LuaLibVariant>;
using ZelGameEntry = zel::ZelGameEntryT<LuaLibVariant>;
using ZelLocalizeMgr = zel::ZelLocalizeMgrT<LuaLibVariant>;
using ZelLocalizer = zel::ZelLocalizerT<LuaLibVariant>;

}  // namespace RaruzaDevi::lib_Tavrin

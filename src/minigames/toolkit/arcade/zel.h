// The toolkit's arcade variant, as the hole-shot game uses it: the toolkit's classes made for this variant, under
// their own namespaces and with their own state.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "minigames/toolkit/zel_variant.h"

namespace RaruzaDevi::Zevo {

// A set of compile-time constants, passed as a type argument to the toolkit's templates. Because
// the type is part of each instantiation, static members of those templates are separate from
// those of another variant. A constant that a template reads must exist here under the same name,
// or that template fails to compile; changing a value affects the classes built from this variant.
struct ArcadeVariant {
  static constexpr bool kArcade = true;
  // Options where the variants differ: each game relies on how its own variant behaves, so each variant lists all.
  static constexpr bool kObjectBus = false;
  static constexpr bool kStaticSwitches = false;
  static constexpr bool kWarnMissingMgr = false;
  static constexpr bool kStaticFrameEvents = false;
  // Unlike its neighbours this option is text, not a switch, so the compiler cannot notice a
  // misspelling.
  static constexpr std::string_view kHideEditorExtrasField = "hideEditorExtras";
  static constexpr bool kGetMgrSearchesWholeScene = true;
  static constexpr bool kLogInited = false;
  static constexpr bool kRootResetsOnDestroy = false;
  static constexpr bool kRootRunsHostHooks = true;
  static constexpr bool kPoolsComponents = false;
  static constexpr bool kWarnForeignRelease = true;
  static constexpr bool kFpsStartsItself = true;
  static constexpr bool kFpsPublishesOnBus = true;
  static constexpr bool kFpsStoresAtQuit = true;
  static constexpr bool kCsvCaretIsComma = false;
  static constexpr bool kSfxAtHostVolume = true;
  static constexpr bool kSfxInitedWithoutPrefab = false;
  static constexpr bool kSfxSoundSwitch = false;
  static constexpr bool kTextureMissGivesNull = false;
  // Pairs a short key with a full text key. The numbers do not follow the short names: "tut2" maps
  // to MiniGame74_Text_4 but "tut1" to MiniGame74_Text_5, so a key has to be looked up, not
  // computed. The size is written out: a sixth pair needs 6 here, and removing one without
  // lowering it leaves an empty pair at the end.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kShortKeys{{
      {"Finish", "MiniGame74_Text_2"},
      {"Win", "MiniGame74_Text_3"},
      {"tut2", "MiniGame74_Text_4"},
      {"tut1", "MiniGame74_Text_5"},
      {"tut3", "MiniGame74_Text_6"},
  }};
  // Path asset defaults.
  static constexpr std::string_view kGamePathGameName = "Zevo";
  // This path repeats kFolderPath and adds "/Data/PoolReferSo.asset". Neither is derived from the
  // other, so moving the folder means editing both. The paths say Brookvale while the game name is
  // Zevo, so they cannot be built from kGamePathGameName either.
  static constexpr std::string_view kPoolReferSo = "Assets/RaruzaDevi/Brookvale/Data/PoolReferSo.asset";
  static constexpr std::string_view kSavePath = "Brookvale_save";
  static constexpr std::string_view kFolderPath = "Assets/RaruzaDevi/Brookvale";
  // Ends with a slash, while kFolderPath does not: a name can be appended directly here but needs
  // a separator there.
  static constexpr std::string_view kAssetBundlePrefix = "raruzadevi/Brookvale/";
  // Equals kShadowShaderUI with "Hidden/" in front; the two are separate literals, so a rename has
  // to touch both.
  static constexpr std::string_view kShadowShaderHidden = "Hidden/RaruzaDevi/Brookvale";
  static constexpr std::string_view kShadowShaderUI = "RaruzaDevi/Brookvale";
  static constexpr std::string_view kLevelPrefix = "";
  // Registered names: each variant's classes carry its own namespace, which its content and scripts name.
  static constexpr std::string_view kZelBehaviour = "RaruzaDevi::Zevo::ZelG::ZelBehaviour";
  // These names are literals, not taken from the C++ types, so renaming a class or alias leaves
  // them unchanged and the compiler reports no mismatch. The middle part follows the namespaces
  // below: ZelG, Refer, UI, or none for those directly in Zevo.
  static constexpr std::string_view kZelBehaviourAsync = "RaruzaDevi::Zevo::ZelG::ZelBehaviourAsync";
  static constexpr std::string_view kZelBehaviourSingleton = "RaruzaDevi::Zevo::ZelG::ZelBehaviourSingleton";
  static constexpr std::string_view kZelGame = "RaruzaDevi::Zevo::ZelG::ZelGame";
  static constexpr std::string_view kDelegateMgr = "RaruzaDevi::Zevo::ZelG::DelegateMgr";
  static constexpr std::string_view kZelPoolMgr = "RaruzaDevi::Zevo::ZelG::ZelPoolMgr";
  static constexpr std::string_view kFpsMgr = "RaruzaDevi::Zevo::ZelG::FpsMgr";
  static constexpr std::string_view kZelReferSo = "RaruzaDevi::Zevo::Refer::ZelReferSo";
  static constexpr std::string_view kZelReferCollection = "RaruzaDevi::Zevo::Refer::ZelReferCollection";
  static constexpr std::string_view kZelPlugin = "RaruzaDevi::Zevo::ZelPlugin";
  static constexpr std::string_view kZelGamePath = "RaruzaDevi::Zevo::ZelGamePath";
  static constexpr std::string_view kZelLevel = "RaruzaDevi::Zevo::ZelLevel";
  static constexpr std::string_view kZelGameEntry = "RaruzaDevi::Zevo::ZelGameEntry";
  static constexpr std::string_view kZelGameEntryGenFromPrefab = "RaruzaDevi::Zevo::ZelGameEntryGenFromPrefab";
  static constexpr std::string_view kZelLoadMgr = "RaruzaDevi::Zevo::ZelLoadMgr";
  static constexpr std::string_view kZelLocalizeMgr = "RaruzaDevi::Zevo::ZelLocalizeMgr";
  static constexpr std::string_view kZelLocalizer = "RaruzaDevi::Zevo::ZelLocalizer";
  // The last part is ZevoSfxMgr, like the alias in UI, and not the SfxMgr of the constant's own
  // name.
  static constexpr std::string_view kSfxMgr = "RaruzaDevi::Zevo::UI::ZevoSfxMgr";
};

namespace ZelG {
using V = ArcadeVariant;
// Expanded inside ZelG with the variant as its argument, in place of the using lines that the
// other namespaces spell out one by one.
HRX_ZEL_CORE_NAMES(V);
}  // namespace ZelG

namespace Refer {
using ZelReferObject = zel::ZelReferObject;
using ZelReferSo = zel::ZelReferSoT<ArcadeVariant>;
using ZelReferCollection = zel::ZelReferCollectionT<ArcadeVariant>;
using ZelReferCollectionData = zel::ZelReferCollectionData;
using ZelLoadingHelper = zel::ZelLoadingHelper;
using ZelLoadingRefer = zel::ZelLoadingRefer;
}  // namespace Refer

namespace UI {
using ZevoSfxMgr = zel::SfxMgrT<ArcadeVariant>;
}

using ZelPlugin = zel::ZelPluginT<ArcadeVariant>;
using ZelGamePath = zel::ZelGamePathT<ArcadeVariant>;
using ZelLevel = zel::ZelLevelT<ArcadeVariant>;
using ZelGameEntry = zel::ZelGameEntryT<ArcadeVariant>;
using ZelGameEntryGenFromPrefab = zel::ZelGameEntryGenFromPrefabT<ArcadeVariant>;
using ZelLoadMgr = zel::ZelLoadMgrT<ArcadeVariant>;
using ZelLocalizeMgr = zel::ZelLocalizeMgrT<ArcadeVariant>;
using ZelLocalizer = zel::ZelLocalizerT<ArcadeVariant>;

}  // namespace RaruzaDevi::Zevo

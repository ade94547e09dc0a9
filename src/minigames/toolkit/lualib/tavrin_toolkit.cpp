// The Lua-library variant's classes, made and registered once for the process.
#include "minigames/toolkit/lualib/zel.h"

namespace zel {
template class ZelBehaviourT<RaruzaDevi::lib_Tavrin::LuaLibVariant>;
template class ZelGameT<RaruzaDevi::lib_Tavrin::LuaLibVariant>;
template class DelegateMgrT<RaruzaDevi::lib_Tavrin::LuaLibVariant>;
template class ZelPoolMgrT<RaruzaDevi::lib_Tavrin::LuaLibVariant>;
template class FpsMgrT<RaruzaDevi::lib_Tavrin::LuaLibVariant>;
template class ZelLocalizeMgrT<RaruzaDevi::lib_Tavrin::LuaLibVariant>;
template class SfxMgrT<RaruzaDevi::lib_Tavrin::LuaLibVariant>;
template class ZelGameEntryT<RaruzaDevi::lib_Tavrin::LuaLibVariant>;
}  // namespace zel

namespace RaruzaDevi::lib_Tavrin {
[[maybe_unused]] const bool gCoreRegistered = zel::RegisterCoreTypes<LuaLibVariant>();
HRX_REGISTER(ZelReferSo);
HRX_REGISTER(ZelReferCollection);
namespace UI {
HRX_REGISTER(ZelSfxMgr);
}
HRX_REGISTER(ZelPlugin);
HRX_REGISTER(ZelGamePath);
HRX_REGISTER(ZelLevel);
HRX_REGISTER(ZelGameEntry);
HRX_REGISTER(ZelLocalizeMgr);
HRX_REGISTER(ZelLocalizer);
}  // namespace RaruzaDevi::lib_Tavrin

#include "minigames/toolkit/lualib/helpers.h"

namespace RaruzaDevi::lib_Tavrin::Helper {
HRX_REGISTER(ZelClipTransition);
HRX_REGISTER(ZelITransition);
HRX_REGISTER(ZelListRefer);
HRX_REGISTER(SyncParameterBehaviour);
}  // namespace RaruzaDevi::lib_Tavrin::Helper

// The bridge variant's classes, made and registered once for the process.
#include "minigames/toolkit/bridge/zel.h"

namespace zel {
// Instantiates every member for the bridge variant in this file, so code elsewhere can link
// against them.
template class ZelBehaviourT<RaruzaDevi::QoVedeRedodu::BridgeVariant>;
template class ZelGameT<RaruzaDevi::QoVedeRedodu::BridgeVariant>;
template class DelegateMgrT<RaruzaDevi::QoVedeRedodu::BridgeVariant>;
template class ZelPoolMgrT<RaruzaDevi::QoVedeRedodu::BridgeVariant>;
template class FpsMgrT<RaruzaDevi::QoVedeRedodu::BridgeVariant>;
template class SfxMgrT<RaruzaDevi::QoVedeRedodu::BridgeVariant>;
template class ZelLoadMgrT<RaruzaDevi::QoVedeRedodu::BridgeVariant>;
template class ZelReferCollectionT<RaruzaDevi::QoVedeRedodu::BridgeVariant>;
}  // namespace zel

namespace RaruzaDevi::QoVedeRedodu::ZelG {
// Initialising the constant performs the registration; its value is not read here. Being a
// constant at namespace scope it is local to this file, so it does not clash with the same name
// elsewhere.
[[maybe_unused]] const bool gCoreRegistered = zel::RegisterCoreTypes<BridgeVariant>();
HRX_REGISTER(ZelReferSo);
HRX_REGISTER(PolySfxMgr);
HRX_REGISTER(ZelLoadMgr);
HRX_REGISTER(PolyZelReferCollection);
}  // namespace RaruzaDevi::QoVedeRedodu::ZelG

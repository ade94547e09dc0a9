// The bridge variant's classes, made and registered once for the process.
#include "minigames/toolkit/bridge/zel.h"

namespace zel {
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
HRX_REGISTER(ZelBehaviour);
HRX_REGISTER(ZelBehaviourAsync);
HRX_REGISTER(ZelBehaviourSingletonBase);
HRX_REGISTER(ZelGame);
HRX_REGISTER(DelegateMgr);
HRX_REGISTER(ZelPoolMgr);
HRX_REGISTER(ZelReferSo);
HRX_REGISTER(FpsMgr);
HRX_REGISTER(PolySfxMgr);
HRX_REGISTER(ZelLoadMgr);
HRX_REGISTER(PolyZelReferCollection);
}  // namespace RaruzaDevi::QoVedeRedodu::ZelG

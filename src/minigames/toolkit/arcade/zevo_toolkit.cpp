// The arcade variant's classes, made and registered once for the process.
#include "minigames/toolkit/arcade/zel.h"
#include "minigames/toolkit/bridge/described_asset_codec.h"

namespace zel {
// Each of these lines instantiates all members of its template for the arcade variant here, so a
// member that does not compile with that variant fails in this file even when nothing calls it.
template class ZelBehaviourT<RaruzaDevi::Zevo::ArcadeVariant>;
template class ZelGameT<RaruzaDevi::Zevo::ArcadeVariant>;
template class DelegateMgrT<RaruzaDevi::Zevo::ArcadeVariant>;
template class ZelPoolMgrT<RaruzaDevi::Zevo::ArcadeVariant>;
template class FpsMgrT<RaruzaDevi::Zevo::ArcadeVariant>;
template class ZelLocalizeMgrT<RaruzaDevi::Zevo::ArcadeVariant>;
template class SfxMgrT<RaruzaDevi::Zevo::ArcadeVariant>;
template class ZelGameEntryT<RaruzaDevi::Zevo::ArcadeVariant>;
template class ZelLoadMgrT<RaruzaDevi::Zevo::ArcadeVariant>;
}  // namespace zel

namespace RaruzaDevi::Zevo {
// The registration is the side effect of initialising this constant. Initialisers in one file run
// from top to bottom, so the core types are registered before the codec below.
[[maybe_unused]] const bool gCoreRegistered = zel::RegisterCoreTypes<ArcadeVariant>();
namespace Refer {
HRX_REGISTER(ZelReferSo);
HRX_REGISTER(ZelReferCollection);

namespace {
// The pool list travels as the record of its described field, its templates as their paths.
[[maybe_unused]] const bool gReferSoCodec = [] {
  platform::AssetCodecs::Register(
      {std::string(ArcadeVariant::kZelReferSo), QoVedeRedodu::ZelG::EncodeDescribedAsset,
       [](platform::BinaryReader& reader, const std::string& path,
          const platform::AssetResolver& resolve) -> platform::Object& {
         // The pointer owns the asset until Adopt takes it, so a decoding error destroys the
         // half-filled asset and the store never sees it.
         auto made = std::make_unique<ZelReferSo>();
         QoVedeRedodu::ZelG::DecodeDescribedAsset(*made, reader, resolve);
         // Runs once every stored field is set and before the store takes the asset, so its
         // effects are in place when others can find the list.
         made->OnValidate();
         return platform::AssetStore::Adopt(std::move(made), path);
       },
       [](platform::Object& asset) { platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset)); }});
  return true;
}();
}  // namespace
}  // namespace Refer
namespace UI {
HRX_REGISTER(ZevoSfxMgr);
}
HRX_REGISTER(ZelPlugin);
HRX_REGISTER(ZelGamePath);
HRX_REGISTER(ZelLevel);
HRX_REGISTER(ZelGameEntry);
HRX_REGISTER(ZelGameEntryGenFromPrefab);
HRX_REGISTER(ZelLoadMgr);
HRX_REGISTER(ZelLocalizeMgr);
HRX_REGISTER(ZelLocalizer);
}  // namespace RaruzaDevi::Zevo

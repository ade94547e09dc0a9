// The archive form of the bridge variant's configuration assets (the reference list and the state-machine
// description): every described field as one template record of named values, in the template codec's value form;
// references to other assets travel as their paths and are resolved when the asset is read. Reading names no field
// the type lacks; fields left out keep their defaults.
#pragma once

#include "platform/assets/asset_codec.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG {

void EncodeDescribedAsset(const platform::Object& asset, platform::BinaryWriter& writer);
// Raises platform::FormatError for bytes that do not hold the type's fields.
void DecodeDescribedAsset(platform::Object& asset, platform::BinaryReader& reader,
                          const platform::AssetResolver& resolve);

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG

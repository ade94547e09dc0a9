// The archive form of assets stored as their described fields (animation clips and controllers, the act engine's
// configuration): every described field by name with its value, records and lists nested, references to other assets
// as their paths. Reading names no field the type lacks; fields left out keep their defaults.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/assets/asset.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/binary_io.h"
#include "platform/scene/object.h"

namespace platform {

// Writes the described fields of `asset` that can be both read and set.
void EncodeDescribedFields(const Object& asset, BinaryWriter& writer);
// Sets the fields of `asset` from bytes written by EncodeDescribedFields; raises FormatError for bytes that do not
// hold them, naming the asset's `kind` ("animation asset"). Asset references are resolved through `resolve` (none
// when it finds nothing).
void DecodeDescribedFields(Object& asset, BinaryReader& reader, const AssetResolver& resolve, std::string_view kind);

// Registers the archive codec of T, an asset stored as its described fields, under T::kTypeName. T::OnLoaded, where
// T has one, runs once the fields are set.
template <typename T>
void RegisterDescribedAssetCodec(std::string_view kind) {
  AssetCodecs::Register({std::string(T::kTypeName), EncodeDescribedFields,
                         [kind = std::string(kind)](BinaryReader& reader, const std::string& path,
                                                    const AssetResolver& resolve) -> Object& {
                           auto made = std::make_unique<T>();
                           DecodeDescribedFields(*made, reader, resolve, kind);
                           if constexpr (requires(T & t) { t.OnLoaded(); }) made->OnLoaded();
                           return AssetStore::Adopt(std::move(made), path);
                         },
                         [](Object& asset) { AssetStore::Release(dynamic_cast<Asset*>(&asset)); }});
}

}  // namespace platform

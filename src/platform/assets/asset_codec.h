// The bytes of one asset inside an archive, for each kind of asset. References to other assets travel as their
// paths and are resolved when the asset is read, through the archive that reads it.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/assets/asset.h"
#include "platform/assets/template.h"

namespace platform {

// Finds an asset by path for a reference; an empty handle when there is none.
using AssetResolver = std::function<Handle<Asset>(const std::string& path)>;

// True for the type names of the kinds below.
bool IsAssetKind(std::string_view typeName);
void EncodeAsset(const Asset& asset, BinaryWriter& writer);
// Reads an asset of the named kind; raises FormatError for bytes that do not hold one. The asset is not yet in the
// store.
std::unique_ptr<Asset> DecodeAsset(std::string_view typeName, std::span<const std::uint8_t> bytes,
                                   const AssetResolver& resolve);

void EncodeTemplateValue(const TemplateValue& value, BinaryWriter& writer);
TemplateValue DecodeTemplateValue(BinaryReader& reader, int depth = 0);

}  // namespace platform

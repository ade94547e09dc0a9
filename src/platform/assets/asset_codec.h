// The bytes of one asset inside an archive. Each kind of asset registers a codec under its type name: text assets
// and templates here, textures, sprites, materials, meshes, fonts and clips by the libraries that own those kinds.
// References to other assets travel as their paths and are resolved when the asset is read, through the archive
// that reads it.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/assets/template.h"
#include "platform/core/binary_io.h"

namespace platform {

// Finds an asset by path for a reference; an empty handle when there is none.
using AssetResolver = std::function<Handle<Object>(const std::string& path)>;

struct AssetCodec {
  std::string typeName;
  std::function<void(const Object& asset, BinaryWriter& writer)> encode;
  // Reads an asset, made and owned by its kind's store; raises Error for bytes that do not hold one (and then makes
  // nothing). The path is the asset's path in its archive.
  std::function<Object&(BinaryReader& reader, const std::string& path, const AssetResolver& resolve)> decode;
  // Gives the asset back to its store: its handles turn false at once.
  std::function<void(Object& asset)> release;
};

class AssetCodecs {
 public:
  // Registered for the process; a type name registered again raises DuplicateKey.
  static void Register(AssetCodec codec);
  static const AssetCodec* Find(std::string_view typeName);
};

// True for a type with a codec.
bool IsAssetKind(std::string_view typeName);
// Raises FormatError for an object of a kind without a codec.
void EncodeAsset(const Object& asset, BinaryWriter& writer);
// The whole span must hold the asset: trailing bytes raise FormatError.
Object& DecodeAsset(std::string_view typeName, std::span<const std::uint8_t> bytes, const std::string& path,
                    const AssetResolver& resolve);
Object& DecodeAsset(const AssetCodec& codec, std::span<const std::uint8_t> bytes, const std::string& path,
                    const AssetResolver& resolve);
void ReleaseAsset(Object& asset);

// The path of a referenced asset for encoding (the asset's path when it is an Asset, else its name).
std::string AssetRefPath(const Object* asset);

void EncodeTemplateValue(const TemplateValue& value, BinaryWriter& writer);
TemplateValue DecodeTemplateValue(BinaryReader& reader, int depth = 0);

}  // namespace platform

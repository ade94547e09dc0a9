// The archive form of the act engine's configuration assets (act filters, act sets, skill timelines, track lists and
// tracks): every described field by name with its value, records and lists nested, references to other assets as
// their paths. Reading names no field the type lacks; fields left out keep their defaults.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/assets/asset_codec.h"
#include "platform/core/binary_io.h"
#include "platform/scene/object.h"

namespace HRX::Act {

// Writes the described fields of `asset`.
void EncodeDescribedFields(const platform::Object& asset, platform::BinaryWriter& writer);
// Sets the fields of `asset` from bytes written by EncodeDescribedFields; raises FormatError for bytes that do not
// hold them. Asset references are resolved through `resolve` (none when it finds nothing).
void DecodeDescribedFields(platform::Object& asset, platform::BinaryReader& reader,
                           const platform::AssetResolver& resolve);

}  // namespace HRX::Act

// The list of updatable logic modules and metadata images that the package carries in its read-only data folder,
// and the packaging settings shared with the packer.
//
// The file, little-endian: an int32 count and that many module names (resource paths of the modules' bytes, in load
// order), then an int32 count and that many metadata-image names; each name as a 7-bit-encoded byte length and UTF-8.
// Image N lies in the read-only data folder as "N.bytes".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/binary_io.h"

namespace Launch {

// The list file's name in the read-only data folder.
inline constexpr std::string_view kAssemblyListFile = "HotUpdateAssemblies.bytes";
// The file name of the main logic module; its list entry ends with it, and a development build takes a file of this
// name in the persistent data folder in its place.
inline constexpr std::string_view kMainAssemblyFile = "hrx_logic.bytes";
inline constexpr std::string_view kMetadataImageExtension = ".bytes";

struct AssemblyList {
  std::vector<std::string> assemblies;
  std::vector<std::string> images;

  platform::Bytes Serialize() const;
  // Raises FormatError for a negative count and IndexError for counts or names that run past the end.
  static AssemblyList Parse(std::span<const std::uint8_t> bytes);
};

}  // namespace Launch

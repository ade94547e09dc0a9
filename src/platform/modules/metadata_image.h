// Metadata images: what the updatable logic expects of the package's own libraries. One image describes one
// library of the package: its file name and the symbols of it that the logic was built against. Loading an image
// checks that the library is mapped in the process and has every one of those symbols, so a package and a logic
// build that do not belong together are reported by library and symbol names.
//
// Image bytes, little-endian, texts as a 7-bit-encoded byte length and UTF-8:
//   magic "HRXI", uint32 version 1, library file name, int32 symbol count, the symbol names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/binary_io.h"

namespace platform {

// The answer of loading an image; the numbers are part of the loader's log lines.
enum class MetadataImageResult : std::int32_t {
  Ok = 0,
  BadImageFormat = 1,
  UnsupportedVersion = 2,
  LibraryNotFound = 3,  // also the answer for an image whose file cannot be read
  MissingSymbols = 4,
};

std::string_view NameOf(MetadataImageResult result);

struct MetadataImage {
  static constexpr std::uint32_t kVersion = 1;

  std::string library;
  std::vector<std::string> symbols;

  Bytes Serialize() const;
  // Raises FormatError for bytes that are not an image, IndexError for an image that ends early.
  static MetadataImage Deserialize(std::span<const std::uint8_t> bytes);
};

// Checks an image against the process. The symbols it lacks, when any, are written to the console with the library.
MetadataImageResult LoadMetadataImage(std::span<const std::uint8_t> bytes);

}  // namespace platform

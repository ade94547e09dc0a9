/*
 * Reads and writes a small binary image that names a library and the symbols expected in it, and
 * checks such an image against the running process. LoadMetadataImage parses the image, finds the
 * library among those already mapped, then looks up each symbol; it logs each failure it reports
 * and returns it as a result code. Serialize and Deserialize must keep the same field order.
 */
#include "platform/modules/metadata_image.h"

#include <dlfcn.h>

#include "platform/core/console.h"
#include "platform/core/error.h"

namespace platform {

namespace {

constexpr std::string_view kMagic = "HRXI";

// A type of its own lets LoadMetadataImage tell a wrong version from a malformed image; its
// handler must stay ahead of the general one.
class UnsupportedImageVersion : public FormatError {
 public:
  using FormatError::FormatError;
};

}  // namespace

std::string_view NameOf(MetadataImageResult result) {
  switch (result) {
    case MetadataImageResult::Ok:
      return "Ok";
    case MetadataImageResult::BadImageFormat:
      return "BadImageFormat";
    case MetadataImageResult::UnsupportedVersion:
      return "UnsupportedVersion";
    case MetadataImageResult::LibraryNotFound:
      return "LibraryNotFound";
    case MetadataImageResult::MissingSymbols:
      return "MissingSymbols";
  }
  // Reached only by a value that is none of the enumerators above, such as one cast from an
  // integer.
  return "Unknown";
}

Bytes MetadataImage::Serialize() const {
  BinaryWriter w;
  w.WriteChars(kMagic);
  w.WriteU32(kVersion);
  w.WriteString7(library);
  w.WriteI32(static_cast<std::int32_t>(symbols.size()));
  for (const auto& symbol : symbols) w.WriteString7(symbol);
  return w.Take();
}

MetadataImage MetadataImage::Deserialize(std::span<const std::uint8_t> bytes) {
  BinaryReader r(bytes);
  if (r.ReadChars(kMagic.size()) != kMagic) throw FormatError("not a metadata image");
  // The version is checked before any later field is read, since another version may lay them out
  // differently.
  if (const auto version = r.ReadU32(); version != kVersion) {
    throw UnsupportedImageVersion("metadata image version " + std::to_string(version));
  }
  MetadataImage image;
  image.library = r.ReadString7();
  const std::int32_t count = r.ReadI32();
  if (count < 0) throw FormatError("negative symbol count");
  // Each string takes at least one byte for its length, so a valid count can't exceed the bytes
  // left. Asking for them here keeps a corrupt count from driving a huge reserve.
  r.Require(static_cast<std::uint64_t>(count));
  image.symbols.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) image.symbols.push_back(r.ReadString7());
  if (!r.AtEnd()) throw FormatError("metadata image has bytes after its symbols");
  return image;
}

MetadataImageResult LoadMetadataImage(std::span<const std::uint8_t> bytes) {
  MetadataImage image;
  try {
    image = MetadataImage::Deserialize(bytes);
  } catch (const UnsupportedImageVersion& e) {
    Console::Error(e.what());
    return MetadataImageResult::UnsupportedVersion;
  } catch (const Error& e) {
    Console::Error(std::string("metadata image unreadable: ") + e.what());
    return MetadataImageResult::BadImageFormat;
  }
  // dlopen treats a name with a slash as a path; without one it goes by library name.
  if (image.library.empty() || image.library.find('/') != std::string::npos) {
    Console::Error("metadata image names no plain library file: " + image.library);
    return MetadataImageResult::BadImageFormat;
  }
  // Only a library the process has mapped already: an image never makes the process load anything.
  void* library = ::dlopen(image.library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  // With RTLD_NOLOAD a null handle also means that the library exists but isn't mapped.
  if (!library) {
    Console::Error("metadata image: the library " + image.library + " is not part of this client");
    return MetadataImageResult::LibraryNotFound;
  }
  std::string missing;
  std::size_t missingCount = 0;
  for (const auto& symbol : image.symbols) {
    if (::dlsym(library, symbol.c_str())) continue;
    // The message names the first eight missing symbols, while the count covers them all: with ten
    // missing it lists eight, then ", ...".
    if (++missingCount <= 8) missing += (missing.empty() ? "" : ", ") + symbol;
  }
  ::dlclose(library);  // drops the reference NOLOAD took; the library stays mapped
  // An image with an empty symbol list passes once its library is found.
  if (missingCount == 0) return MetadataImageResult::Ok;
  Console::Error("metadata image: " + image.library + " lacks " + std::to_string(missingCount) +
                 " symbols the logic was built against: " + missing + (missingCount > 8 ? ", ..." : ""));
  return MetadataImageResult::MissingSymbols;
}

}  // namespace platform

// The dynamic symbols of a 64-bit little-endian ELF shared library, read from its bytes: those it defines and those
// it needs from other libraries. The packer builds the metadata images from them.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>

namespace hrx::packer {

struct ElfSymbols {
  std::set<std::string> defined;
  std::set<std::string> undefined;  // global and weak references without a definition here
};

// Raises PackError for bytes that are not such a library.
ElfSymbols ReadElfSymbols(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace hrx::packer

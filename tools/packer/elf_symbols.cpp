/*
 * Collects the names of global and weak symbols from the dynamic symbol tables of an ELF file held
 * in memory. ReadElfSymbols checks the header, walks the section headers, and reads each symbol's
 * name from the string table its section links to. At does the bounds check for the structures
 * read.
 */
#include "elf_symbols.h"

#include <elf.h>

#include <cstring>

#include "packer.h"

namespace hrx::packer {

namespace {

template <typename T>
T At(std::span<const std::uint8_t> bytes, std::uint64_t offset, const std::string& name) {
  // The size is compared by subtraction, since offset + sizeof(T) could wrap around for a damaged
  // offset.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) throw PackError(name + ": damaged ELF file");
  T value;
  // Copied because the offset need not be aligned for T.
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

}  // namespace

ElfSymbols ReadElfSymbols(std::span<const std::uint8_t> bytes, const std::string& name) {
  const auto header = At<Elf64_Ehdr>(bytes, 0, name);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr)) {
    throw PackError(name + ": not a 64-bit little-endian ELF file");
  }
  ElfSymbols out;
  for (std::uint16_t i = 0; i < header.e_shnum; ++i) {
    const auto section = At<Elf64_Shdr>(bytes, header.e_shoff + std::uint64_t{i} * sizeof(Elf64_Shdr), name);
    if (section.sh_type != SHT_DYNSYM) continue;
    // The link is an index into the section headers, checked before an offset is computed from it.
    if (section.sh_link >= header.e_shnum) throw PackError(name + ": damaged symbol table");
    const auto strings =
        At<Elf64_Shdr>(bytes, header.e_shoff + std::uint64_t{section.sh_link} * sizeof(Elf64_Shdr), name);
    if (strings.sh_offset > bytes.size() || bytes.size() - strings.sh_offset < strings.sh_size) {
      throw PackError(name + ": damaged string table");
    }
    const std::string_view table(reinterpret_cast<const char*>(bytes.data() + strings.sh_offset), strings.sh_size);
    // Starts at the second entry, as entry 0 of an ELF symbol table is reserved and names nothing.
    for (std::uint64_t at = sizeof(Elf64_Sym); at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
      const auto symbol = At<Elf64_Sym>(bytes, section.sh_offset + at, name);
      const auto binding = ELF64_ST_BIND(symbol.st_info);
      if ((binding != STB_GLOBAL && binding != STB_WEAK) || symbol.st_name >= table.size()) continue;
      const auto end = table.find('\0', symbol.st_name);
      if (end == std::string_view::npos) throw PackError(name + ": damaged string table");
      std::string symbolName(table.substr(symbol.st_name, end - symbol.st_name));
      if (symbolName.empty()) continue;
      (symbol.st_shndx == SHN_UNDEF ? out.undefined : out.defined).insert(std::move(symbolName));
    }
  }
  return out;
}

}  // namespace hrx::packer

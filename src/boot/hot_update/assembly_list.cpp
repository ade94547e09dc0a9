/*
 * Writes and reads both name lists through one pair of helpers that must keep the same layout.
 * Nothing in the bytes marks which list is which, so modules must come first in both directions.
 * Two empty lists take 8 bytes, the two counts.
 */
#include "boot/hot_update/assembly_list.h"

#include "platform/core/error.h"

namespace Launch {

namespace {

void WriteNames(platform::BinaryWriter& w, const std::vector<std::string>& names) {
  w.WriteI32(static_cast<std::int32_t>(names.size()));
  for (const auto& name : names) w.WriteString7(name);
}

std::vector<std::string> ReadNames(platform::BinaryReader& r) {
  const std::int32_t count = r.ReadI32();
  if (count < 0) throw platform::FormatError("negative name count " + std::to_string(count));
  r.Require(static_cast<std::uint64_t>(count));  // every name takes at least its length byte
  std::vector<std::string> names;
  // Require has already bounded the count by the bytes left, which also bounds this reservation.
  names.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) names.push_back(r.ReadString7());
  return names;
}

}  // namespace

platform::Bytes AssemblyList::Serialize() const {
  platform::BinaryWriter w;
  WriteNames(w, assemblies);
  WriteNames(w, images);
  return w.Take();
}

AssemblyList AssemblyList::Parse(std::span<const std::uint8_t> bytes) {
  platform::BinaryReader r(bytes);
  AssemblyList list;
  list.assemblies = ReadNames(r);
  list.images = ReadNames(r);
  return list;
}

}  // namespace Launch

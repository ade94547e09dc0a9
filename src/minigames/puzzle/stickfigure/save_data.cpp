/*
 * Converts the save record to and from a fixed binary stream and keeps it on disk. DataManager
 * reads the file through DecodeSaveData, which accepts a stream only if each field matches what
 * EncodeSaveData writes, ids aside. When that fails, the default record becomes current and is
 * written out at once. Encoder and decoder share the constants below and must keep the same field
 * order.
 */
#include "minigames/puzzle/stickfigure/save_data.h"

#include <string_view>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/io/files.h"

namespace mq::KRTHuoChaiRen {

namespace {

constexpr std::string_view kLibraryName = "RaruzaDevi, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr std::string_view kClassName = "KRTHuoChaiRen.Script.Manager.DataManager.SaveData";
constexpr std::string_view kLevelMember = "PassLevelNum";
constexpr std::string_view kLightMember = "bLight";
constexpr std::string_view kFileName = "SaveData";

// Record kinds of the stream.
constexpr std::uint8_t kHeaderRecord = 0;
constexpr std::uint8_t kClassWithMembersAndTypes = 5;
constexpr std::uint8_t kMessageEnd = 11;
constexpr std::uint8_t kBinaryLibrary = 12;
// Member kinds: a primitive, then which one.
constexpr std::uint8_t kPrimitiveMember = 0;
constexpr std::uint8_t kPrimitiveBoolean = 1;
constexpr std::uint8_t kPrimitiveInt32 = 8;

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;
constexpr std::int32_t kLibraryId = 2;
// Longest string the reader takes: far above the fixed names, so a length field cannot make it read at length.
constexpr std::uint32_t kLongestName = 256;

// Reads a length in groups of seven bits, lowest first, where a set high bit means another byte
// follows. The bytes C8 01 give 72 + 128 = 200.
std::optional<std::string> ReadName(platform::BinaryReader& in) {
  std::uint32_t length = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    const std::uint8_t byte = in.ReadU8();
    length |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
    // A fifth byte that still asks for more is refused, since five groups already cover 32 bits.
    if (shift == 28) return std::nullopt;
  }
  // Checked before the characters are read, so a bad length asks for nothing beyond the stream.
  if (length > kLongestName || length > in.Remaining()) return std::nullopt;
  return in.ReadChars(length);
}

// Each check also consumes its field, so the order of the reads is the format. The || chains rely
// on left-to-right evaluation for the same reason.
std::optional<SaveData> Decode(platform::BinaryReader& in) {
  if (in.ReadU8() != kHeaderRecord) return std::nullopt;
  // Ids are not compared with the constants, only with their later uses: the class record must
  // repeat this one, and the member list must end with the library's.
  const std::int32_t rootId = in.ReadI32();
  in.ReadI32();  // header id
  if (in.ReadI32() != kMajorVersion || in.ReadI32() != kMinorVersion) return std::nullopt;

  if (in.ReadU8() != kBinaryLibrary) return std::nullopt;
  const std::int32_t libraryId = in.ReadI32();
  // An empty optional is unequal to any name, so a failed ReadName is rejected here too.
  if (ReadName(in) != kLibraryName) return std::nullopt;

  if (in.ReadU8() != kClassWithMembersAndTypes) return std::nullopt;
  if (in.ReadI32() != rootId) return std::nullopt;
  if (ReadName(in) != kClassName) return std::nullopt;
  if (in.ReadI32() != 2) return std::nullopt;
  if (ReadName(in) != kLevelMember || ReadName(in) != kLightMember) return std::nullopt;
  // The stream is laid out by column: both member kinds come first, then both primitive types.
  if (in.ReadU8() != kPrimitiveMember || in.ReadU8() != kPrimitiveMember) return std::nullopt;
  if (in.ReadU8() != kPrimitiveInt32 || in.ReadU8() != kPrimitiveBoolean) return std::nullopt;
  if (in.ReadI32() != libraryId) return std::nullopt;

  SaveData data;
  data.PassLevelNum = in.ReadI32();
  const std::uint8_t light = in.ReadU8();
  // A boolean is 0 or 1; other bytes count as a damaged record.
  if (light > 1) return std::nullopt;
  data.bLight = light == 1;
  // Bytes left after the end mark also make the stream invalid.
  if (in.ReadU8() != kMessageEnd || !in.AtEnd()) return std::nullopt;
  return data;
}

}  // namespace

platform::Bytes EncodeSaveData(const SaveData& data) {
  platform::BinaryWriter out;
  out.WriteU8(kHeaderRecord);
  out.WriteI32(kRootId);
  out.WriteI32(kHeaderId);
  out.WriteI32(kMajorVersion);
  out.WriteI32(kMinorVersion);

  out.WriteU8(kBinaryLibrary);
  out.WriteI32(kLibraryId);
  out.WriteString7(kLibraryName);

  out.WriteU8(kClassWithMembersAndTypes);
  out.WriteI32(kRootId);
  out.WriteString7(kClassName);
  // The number of members; it has to agree with the names, kinds, types and values that follow.
  out.WriteI32(2);
  out.WriteString7(kLevelMember);
  out.WriteString7(kLightMember);
  out.WriteU8(kPrimitiveMember);
  out.WriteU8(kPrimitiveMember);
  out.WriteU8(kPrimitiveInt32);
  out.WriteU8(kPrimitiveBoolean);
  out.WriteI32(kLibraryId);
  out.WriteI32(data.PassLevelNum);
  out.WriteBool(data.bLight);

  out.WriteU8(kMessageEnd);
  return out.Take();
}

std::optional<SaveData> DecodeSaveData(std::span<const std::uint8_t> bytes) {
  // The reader throws when it runs out of bytes, which becomes the same empty result as a wrong
  // field.
  try {
    platform::BinaryReader in(bytes);
    return Decode(in);
  } catch (const platform::Error&) {
    return std::nullopt;  // cut short
  }
}

DataManager::DataManager(std::optional<std::filesystem::path> folder)
    : path_((folder ? *folder : platform::Paths::PersistentData()) / kFileName) {}

bool DataManager::RefreshData() {
  if (std::optional<platform::Bytes> bytes = platform::ReadFileBytes(path_); bytes && !bytes->empty()) {
    // The type is written with its namespace because inside the class SaveData names the member
    // functions.
    if (std::optional<mq::KRTHuoChaiRen::SaveData> data = DecodeSaveData(*bytes)) {
      GameData = *data;
      return true;
    }
    platform::Console::Warning("the save file holds no readable record; it gets the default one");
  }
  // Reached for a missing, empty or unreadable file. The result is false even when writing the
  // default succeeds, since nothing was loaded.
  GameData = {};
  SaveData();
  return false;
}

bool DataManager::SaveData() {
  if (platform::WriteFileAtomic(path_, EncodeSaveData(GameData))) return true;
  platform::Console::Error("the save file could not be written");
  return false;
}

bool DataManager::SaveData(const mq::KRTHuoChaiRen::SaveData& data) {
  GameData = data;
  return SaveData();
}

}  // namespace mq::KRTHuoChaiRen

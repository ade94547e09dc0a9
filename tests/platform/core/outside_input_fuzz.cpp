// Fuzz target for what the client reads from outside: binary data through BinaryReader (with the numbers, dates and
// format patterns such data carries) and the preference store's file. Nothing may crash, read out of bounds or hang;
// errors of the client's own family are the expected answer to bad input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/binary_io.h"
#include "platform/core/console.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"

namespace {

namespace fs = std::filesystem;

void ReadRecords(platform::BinaryReader& reader) {
  // Seek may go back, so the records are counted rather than read to the end.
  for (int record = 0; record < 256 && !reader.AtEnd(); ++record) {
    switch (reader.ReadU8() % 16) {
      case 0:
        (void)reader.ReadU16();
        break;
      case 1:
        (void)reader.ReadI32Be();
        break;
      case 2:
        (void)reader.ReadU64();
        break;
      case 3:
        (void)reader.ReadF32();
        break;
      case 4:
        (void)reader.Read7BitEncodedI32();
        break;
      case 5:
        (void)reader.ReadString7();
        break;
      case 6:
        (void)reader.ReadString32();
        break;
      case 7:
        (void)reader.ReadBytes(reader.ReadU8());
        break;
      case 8:
        reader.Skip(reader.ReadU16());
        break;
      case 9:
        reader.Seek(reader.ReadU16());
        break;
      case 10:
        reader.Require(reader.ReadU64(), reader.ReadU8());
        break;
      case 11: {
        const std::string text = reader.ReadString7();
        (void)platform::ParseDouble(text);
        (void)platform::ParseInt64(text);
        (void)platform::ParseBool(text);
        break;
      }
      case 12: {
        const std::string pattern = reader.ReadString7();
        const std::string text = reader.ReadString7();
        if (auto date = platform::DateTime::Parse(text, pattern)) (void)date->Format(pattern);
        break;
      }
      case 13: {
        const auto date = platform::DateTime::FromUnixMilliseconds(reader.ReadI64());
        (void)date.AddSeconds(reader.ReadF64()).Format("yyyy/MM/dd HH:mm:ss.fffffff");
        break;
      }
      case 14: {
        const std::string pattern = reader.ReadString7();
        (void)platform::Format(pattern, reader.ReadI32(), reader.ReadF64(), "text");
        break;
      }
      default:
        (void)platform::FormatDouble(reader.ReadF64());
        break;
    }
  }
}

// In memory where there is such a folder: each run writes the store twice, and waits for the disk otherwise.
fs::path Folder() {
  static const fs::path folder = [] {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("hrx-fuzz-" + std::to_string(::getpid()));
  }();
  return folder;
}

// Any file loads (or is set aside as damaged), and the store then writes a file that loads again cleanly.
void LoadPreferences(const std::uint8_t* data, std::size_t size) {
  const fs::path file = Folder() / "store.json";
  std::error_code ec;
  fs::remove(file.string() + ".bad", ec);
  platform::WriteFileAtomic(file, {data, size});
  platform::Preferences::SetFile(file);
  (void)platform::Preferences::GetInt("a");
  (void)platform::Preferences::GetString("b");
  platform::Preferences::SetInt("fuzz", 7);
  if (!platform::Preferences::Save()) __builtin_trap();
  platform::EndRun();

  const std::uint64_t errors = platform::Console::Count(platform::LogType::kError);
  platform::Preferences::SetFile(file);
  if (platform::Preferences::GetInt("fuzz") != 7) __builtin_trap();
  if (platform::Console::Count(platform::LogType::kError) != errors) __builtin_trap();
  platform::EndRun();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::Console::SetEcho(false);
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    platform::BinaryReader reader(data + 1, size - 1);
    try {
      ReadRecords(reader);
    } catch (const platform::Error&) {
    }
  } else {
    LoadPreferences(data + 1, size - 1);
  }
  return 0;
}

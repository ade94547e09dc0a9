/*
 * Moves text between files, strings and memory streams. Write puts a UTF-8 mark in front of the
 * text, and ReadText looks for such a mark to choose the decoding, so text written by the one
 * comes back through the other without it. The functions keep no state between calls.
 */
#include "framework/utils/files.h"

#include <bit>
#include <filesystem>
#include <span>
#include <stdexcept>

#include "platform/core/error.h"
#include "platform/core/memory_stream.h"
#include "platform/core/utf8.h"
#include "platform/io/files.h"

namespace HRX {

void Files::CopyTo(platform::MemoryStream& source, platform::MemoryStream* destination, int bufferSize) {
  if (!destination) throw std::invalid_argument("destination");
  if (source.IsClosed()) throw platform::Error("CopyTo() : ObjectDisposed_StreamClosed");
  if (destination->IsClosed()) throw platform::Error("CopyTo() : ObjectDisposed_StreamClosed (destination)");
  if (bufferSize <= 0) throw std::invalid_argument("bufferSize");
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bufferSize));
  for (;;) {
    const std::size_t read = source.Read(buffer);
    if (read == 0) return;
    // Only the bytes just read go out, because the last read may fill less than the buffer.
    destination->Write(std::span<const std::uint8_t>(buffer.data(), read));
  }
}

std::unique_ptr<platform::MemoryStream> Files::String2Stream(std::string_view content) {
  auto stream = std::make_unique<platform::MemoryStream>();
  stream->Write(std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
  // Writing leaves the position after the text, so without this step a reader would start at the
  // end.
  stream->SetPosition(0);
  return stream;
}

bool Files::Write(const std::string& path, std::string_view content) {
  std::string bytes = "\xEF\xBB\xBF";
  bytes += content;
  return platform::WriteFileAtomic(path, bytes);
}

std::string Files::ReadText(const std::string& path) {
  std::string text = platform::ReadFileText(path).value_or("");
  const std::string_view bytes = text;
  if (bytes.starts_with("\xEF\xBB\xBF")) return text.substr(3);
  // Tested before the UTF-16 mark FF FE, which is a prefix of this one and would otherwise claim
  // the file. The explicit length 4 keeps the zero bytes, where a plain literal would end.
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4))) {
    return platform::Utf32ToUtf8(bytes.substr(4), std::endian::little);
  }
  if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
    return platform::Utf32ToUtf8(bytes.substr(4), std::endian::big);
  }
  if (bytes.starts_with("\xFF\xFE")) return platform::Utf16ToUtf8(bytes.substr(2), std::endian::little);
  if (bytes.starts_with("\xFE\xFF")) return platform::Utf16ToUtf8(bytes.substr(2), std::endian::big);
  return text;
}

std::vector<std::string> Files::GetSubDirectoryNames(const std::string& path) {
  std::vector<std::string> names;
  // Only direct entries are visited, in no particular order; a missing folder makes the iterator
  // throw.
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace HRX

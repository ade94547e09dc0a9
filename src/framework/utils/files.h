// Memory streams and text files the framework and the game share. Any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class MemoryStream;
}  // namespace platform

namespace HRX {

class Files {
 public:
  // Copies until a read gives nothing, through a buffer of bufferSize bytes. Raises std::invalid_argument naming
  // "destination" without one, and platform::Error "CopyTo() : ObjectDisposed_StreamClosed" for a closed stream.
  static void CopyTo(platform::MemoryStream& source, platform::MemoryStream* destination, int bufferSize);
  // A stream over the UTF-8 bytes of the text (no byte-order mark), at position 0.
  static std::unique_ptr<platform::MemoryStream> String2Stream(std::string_view content);
  // UTF-8 with a byte-order mark, written beside the target and renamed over it; false when it cannot be written.
  static bool Write(const std::string& path, std::string_view content);
  // The whole file as UTF-8: UTF-8 unless a byte-order mark says UTF-16 or UTF-32 (either byte order);
  // the mark is dropped. Empty when the file cannot be read.
  static std::string ReadText(const std::string& path);
  // The names of the folders in that folder, which must exist.
  static std::vector<std::string> GetSubDirectoryNames(const std::string& path);
};

}  // namespace HRX

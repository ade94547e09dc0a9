/*
 * Resolves the app's folders and reads and writes whole files. The folders sit in one run-local
 * state behind a mutex, where an empty path means "not set" and makes the getter fall back to its
 * default. Writing builds the contents under a temporary name and renames the file into place, so
 * a reader of the target sees the old contents or the new, not a mixture.
 */
#include "platform/io/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "platform/core/run_local.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct PathState {
  std::mutex mutex;
  fs::path readOnly;
  fs::path streaming;
  fs::path persistent;
  fs::path cache;
};

RunLocal<PathState> g_paths;

fs::path DefaultPersistent() {
  // An empty variable counts as unset, here and for HOME below; with neither, the data goes under
  // the working folder.
  if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) return fs::path(home) / "hrx";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/hrx";
  return fs::current_path() / "hrx-data";
}

// The error is dropped and the path returned regardless, so a folder that cannot be made shows up
// when a file in it is opened.
fs::path Ensure(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return path;
}

}  // namespace

fs::path Paths::ReadOnlyData() {
  std::lock_guard lock(g_paths->mutex);
  // The default is stored when first asked for, so a later change of the working folder does not
  // move it.
  if (g_paths->readOnly.empty()) g_paths->readOnly = fs::current_path() / "data";
  return g_paths->readOnly;
}

void Paths::SetReadOnlyData(fs::path path) {
  std::lock_guard lock(g_paths->mutex);
  g_paths->readOnly = std::move(path);
}

fs::path Paths::PersistentData() {
  std::lock_guard lock(g_paths->mutex);
  if (g_paths->persistent.empty()) g_paths->persistent = DefaultPersistent();
  return Ensure(g_paths->persistent);
}

void Paths::SetPersistentData(fs::path path) {
  std::lock_guard lock(g_paths->mutex);
  g_paths->persistent = std::move(path);
}

fs::path Paths::StreamingAssets() {
  {
    // The lock ends with this block because ReadOnlyData takes the same mutex, which is not
    // recursive; calling it with the lock held would deadlock.
    std::lock_guard lock(g_paths->mutex);
    if (!g_paths->streaming.empty()) return g_paths->streaming;
  }
  // Worked out on each call and not stored, so a later SetReadOnlyData moves this folder too.
  return ReadOnlyData() / "StreamingAssets";
}

void Paths::SetStreamingAssets(fs::path path) {
  std::lock_guard lock(g_paths->mutex);
  g_paths->streaming = std::move(path);
}

fs::path Paths::TemporaryCache() {
  std::lock_guard lock(g_paths->mutex);
  if (g_paths->cache.empty()) g_paths->cache = fs::temp_directory_path() / "hrx-cache";
  return Ensure(g_paths->cache);
}

void Paths::SetTemporaryCache(fs::path path) {
  std::lock_guard lock(g_paths->mutex);
  g_paths->cache = std::move(path);
}

std::optional<Bytes> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // A regular file is read in one piece into a buffer of its size; anything else (or a file that grows meanwhile)
  // byte by byte to its end.
  std::error_code ec;
  // Size 0 sends a file straight to the byte-by-byte read below. A failed size query ends there
  // too, as the error makes the buffer empty.
  const std::uintmax_t size = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
  Bytes data(ec ? 0 : static_cast<std::size_t>(size));
  if (!data.empty()) {
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    if (static_cast<std::size_t>(in.gcount()) < size) return data;  // cut short meanwhile
    in.clear();
  }
  // Collects what was appended after the size was taken; a regular file that has not grown adds
  // nothing.
  data.insert(data.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

std::optional<std::string> ReadFileText(const fs::path& path) {
  // Read by hand: a stream throws when a read fails half way (a process's file in /proc whose process just ended).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before it got data; that is no failure of the file, so it is
      // tried again.
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

bool WriteFileAtomic(const fs::path& path, std::span<const std::uint8_t> contents, FileSync sync) {
  std::error_code ec;
  // The error is not checked here: without the folder the open below fails and the function
  // returns false.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // Each write has a temporary name of its own, so writes of one file from several threads never share one.
  static std::atomic<std::uint64_t> writes{0};
  // The first write of "a.json" by process 1234 goes to "a.json.1234-1.tmp". Being in the target's
  // own folder keeps the rename within one directory, where it replaces the old file in one step.
  const fs::path temp = path.string() + "." + std::to_string(::getpid()) + "-" + std::to_string(++writes) + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n <= 0) {
      ::close(fd);
      fs::remove(temp, ec);
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  // kCached skips the flush. Otherwise it must succeed before the rename, or a crash could leave
  // the target's name on incomplete contents.
  const bool synced = sync == FileSync::kCached || ::fsync(fd) == 0;
  ::close(fd);
  if (!synced || std::rename(temp.c_str(), path.c_str()) != 0) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool WriteFileAtomic(const fs::path& path, std::string_view contents, FileSync sync) {
  return WriteFileAtomic(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()),
      sync);
}

}  // namespace platform

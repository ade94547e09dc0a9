/*
 * Writes log entries to a file through a queue and one background thread. WriteLog appends to the
 * pending list and wakes WriterLoop, which takes the whole list and has WriteBatch write it as one
 * block. One lock guards the queue and another the file, so queuing an entry does not wait for a
 * disk write. Release stops the thread before it closes the file.
 */
#include "framework/log/log_writer.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"
#include "platform/io/files.h"

namespace HRX {

LogWriter::LogWriter() {
  m_Path = platform::Paths::PersistentData() / "log";
  std::error_code error;
  std::filesystem::create_directories(m_Path, error);
  if (error || !std::filesystem::is_directory(m_Path)) {
    throw platform::Error("cannot make the log folder " + m_Path.string() + ": " + error.message());
  }
  m_FilePath = m_Path / platform::Format(m_FileName, "game");
  // Truncated at each start; other openers may read it while it is written.
  m_Fs = std::fopen(m_FilePath.c_str(), "wb");
  if (!m_Fs) {
    platform::Console::Error("cannot open the log file " + m_FilePath.string() + ": " + std::strerror(errno));
    return;
  }
  // Started only once the file is open; WriteLog takes a missing thread as the sign to drop
  // entries, since nothing would drain them.
  thread_ = std::thread([this] { WriterLoop(); });
}

LogWriter::~LogWriter() { Release(); }

bool LogWriter::IsOpen() const {
  std::lock_guard lock(m_Locker);
  return m_Fs != nullptr;
}

void LogWriter::WriteLog(std::string msg) {
  {
    std::lock_guard lock(queueLock_);
    if (stopping_ || !thread_.joinable()) return;
    pending_.push_back(std::move(msg));
  }
  queued_.notify_one();
}

void LogWriter::Write(const std::string& msg) {
  std::lock_guard lock(m_Locker);
  if (!m_Fs) return;
  // A failed write or flush loses the entry; nothing can be reported from here without feeding the log again.
  if (std::fwrite(msg.data(), 1, msg.size(), m_Fs) == msg.size()) std::fputc('\n', m_Fs);
  std::fflush(m_Fs);
}

void LogWriter::WriteBatch(const std::vector<std::string>& batch) {
  std::size_t size = 0;
  // The extra byte is the line end: entries of 3 and 5 bytes need 10.
  for (const auto& entry : batch) size += entry.size() + 1;
  std::string block;
  block.reserve(size);
  for (const auto& entry : batch) {
    block += entry;
    block += '\n';
  }
  std::lock_guard lock(m_Locker);
  if (!m_Fs) return;
  std::fwrite(block.data(), 1, block.size(), m_Fs);
  std::fflush(m_Fs);
}

void LogWriter::WriterLoop() {
  std::vector<std::string> batch;
  for (;;) {
    {
      std::unique_lock lock(queueLock_);
      queued_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      // Empty after the wait means stopping. Entries still pending at a stop are written first,
      // and the next round returns here.
      if (pending_.empty()) return;
      // The swap leaves the emptied batch vector as the new queue, and the write then runs without
      // queueLock_.
      batch.swap(pending_);
    }
    WriteBatch(batch);
    batch.clear();
  }
}

void LogWriter::Release() {
  {
    std::lock_guard lock(queueLock_);
    stopping_ = true;
  }
  queued_.notify_one();
  // The join lets the last batch reach the file before it is closed. A second Release finds no
  // thread and no file and does nothing more.
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(m_Locker);
  if (m_Fs) std::fclose(m_Fs);
  m_Fs = nullptr;
}

}  // namespace HRX

// The log file: "log_game.txt" in the "log" folder of the persistent data folder, emptied when the writer is made.
// WriteLog may be called from any thread and never waits for the disk: entries are handed to the writer's own
// background thread, which appends everything handed in so far and flushes it to the file at once, so an entry that
// has been written is in the file even when the process dies right after. Owned by the log facade.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace HRX {

class LogWriter {
 public:
  // Makes the log folder when it is missing (raising platform::Error when it cannot be made) and opens the file. A
  // file that cannot be opened is reported on the engine console as an error; the writer then drops every entry.
  LogWriter();
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Queues the entry for the file and returns at once. Any thread.
  void WriteLog(std::string msg);
  // Appends one entry and its line end and flushes it, under the writer's lock; a failure loses the entry.
  void Write(const std::string& msg);
  // Writes what is still queued, closes the file and ends the background thread. Later entries are lost.
  void Release();

  const std::filesystem::path& FilePath() const { return m_FilePath; }
  bool IsOpen() const;

 private:
  void WriterLoop();
  void WriteBatch(const std::vector<std::string>& batch);

  std::filesystem::path m_Path;
  std::string m_FileName = "log_{0}.txt";
  std::filesystem::path m_FilePath;
  std::FILE* m_Fs = nullptr;
  mutable std::mutex m_Locker;  // guards m_Fs

  std::mutex queueLock_;
  std::condition_variable queued_;
  std::vector<std::string> pending_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace HRX

// The log file's speed promise, as a ratio of two measurements taken in the same run: 100,000 entries handed to the
// log writer from 4 threads until they are all in the file, against writing the same bytes with one buffered stream
// (at most 2 times its time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "framework/log/log_writer.h"
#include "platform/io/files.h"
#include "support/ratios.h"

namespace {

constexpr int kThreads = 4;
// The count is split evenly: 100000 / 4 gives each thread 25000 entries. Keep it divisible by
// kThreads, since integer division would drop the remainder.
constexpr int kEntries = 100000;

std::vector<std::string> Entries(int thread) {
  std::vector<std::string> entries;
  entries.reserve(kEntries / kThreads);
  for (int i = 0; i < kEntries / kThreads; ++i) {
    entries.push_back("2026-12-28 19:05:52,123 [Log]: worker " + std::to_string(thread) + " line " + std::to_string(i) +
                      " of the benchmark with some text after it\n");
  }
  return entries;
}

// The first call creates the directory and sets it as the persistent data path; later calls only
// return the stored path. The process id keeps simultaneous runs apart.
std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("hrx_log_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    platform::Paths::SetPersistentData(path);
    return path;
  }();
  return folder;
}

void BM_LogWriterFourThreads(benchmark::State& state) {
  // Called for its side effect, so the path is set before a writer exists.
  Folder();
  for (auto _ : state) {
    state.PauseTiming();
    // Rebuilt for each iteration, outside the timing, because the threads move the strings out.
    std::vector<std::vector<std::string>> work;
    for (int t = 0; t < kThreads; ++t) work.push_back(Entries(t));
    state.ResumeTiming();
    HRX::LogWriter writer;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // The init-capture binds work[t] when the thread is created, so the lambda never reads the
      // changing t.
      threads.emplace_back([&writer, &entries = work[t]] {
        for (auto& entry : entries) writer.WriteLog(std::move(entry));
      });
    }
    // Joining first means no WriteLog call can overlap or follow Release.
    for (auto& thread : threads) thread.join();
    writer.Release();
  }
}
// Wall time is needed because the work happens on other threads; it also adds the "/real_time"
// suffix that the ratio looks up.
BENCHMARK(BM_LogWriterFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneBufferedStream(benchmark::State& state) {
  const auto path = Folder() / "plain.txt";
  // Built once, as the loop only reads the entries.
  std::vector<std::vector<std::string>> work;
  for (int t = 0; t < kThreads; ++t) work.push_back(Entries(t));
  for (auto _ : state) {
    // "wb" truncates, so each iteration starts from an empty file.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (const auto& entries : work) {
      for (const auto& entry : entries) {
        std::fwrite(entry.data(), 1, entry.size(), file);
        std::fputc('\n', file);
      }
    }
    std::fclose(file);
  }
}
BENCHMARK(BM_OneBufferedStream)->Unit(benchmark::kMillisecond)->UseRealTime();

[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("log file", "BM_LogWriterFourThreads/real_time", "BM_OneBufferedStream/real_time",
                        hrx::bench::AtMost(2));
  hrx::bench::AfterRuns([] { std::filesystem::remove_all(Folder()); });
  return true;
}();

}  // namespace

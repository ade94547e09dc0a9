// Loading 1,000 small assets from one archive synchronously, against reading the same entries with libzip alone.
#include <benchmark/benchmark.h>
#include <zip.h>

#include "platform/assets/archive.h"
#include "platform/assets/asset.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "support/ratios.h"

namespace {

constexpr int kAssets = 1000;

// Both benchmarks build their input here, so they read entries with the same names and bodies.
// Entry 2 is Texts/t2.txt, holding "row 2", a tab, "value 14" and a newline.
platform::Bytes MakeArchive() {
  platform::ArchiveWriter writer("bench.ab");
  for (int i = 0; i < kAssets; ++i) {
    auto& text = platform::AssetStore::Make<platform::TextAsset>(platform::Format("Texts/t{0}.txt", i));
    const std::string body = platform::Format("row {0}\tvalue {1}\n", i, i * 7);
    text.bytes.assign(body.begin(), body.end());
    writer.Add(text);
    platform::AssetStore::Release(&text);
  }
  platform::AssetStore::FreeReleased();
  return writer.Finish();
}

void BM_LoadAllFromArchive(benchmark::State& state) {
  const platform::Bytes bytes = MakeArchive();
  // Opening and unloading stay inside the timed loop, so an iteration pays for them as well as for
  // the 1,000 loads.
  for (auto _ : state) {
    auto archive = platform::AssetArchive::OpenMemory(bytes);
    for (int i = 0; i < kAssets; ++i) {
      benchmark::DoNotOptimize(archive->LoadAsset<platform::TextAsset>(platform::Format("Texts/t{0}.txt", i)));
    }
    archive->Unload(true);
    platform::AssetStore::FreeReleased();
  }
  platform::EndRun();
}
BENCHMARK(BM_LoadAllFromArchive)->Unit(benchmark::kMillisecond);

void BM_ReadAllWithLibzip(benchmark::State& state) {
  const platform::Bytes bytes = MakeArchive();
  for (auto _ : state) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer: bytes keeps ownership, must outlive za, and
    // serves every iteration.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* za = zip_open_from_source(source, ZIP_RDONLY, &error);
    for (int i = 0; i < kAssets; ++i) {
      // The name is formatted inside the timing here as in the other benchmark, so both sides
      // carry that cost.
      const std::string name = platform::Format("Texts/t{0}.txt", i);
      zip_stat_t st;
      zip_stat(za, name.c_str(), 0, &st);
      // Sized from the entry's uncompressed length, so one zip_fread call can take the whole
      // entry.
      platform::Bytes out(static_cast<std::size_t>(st.size));
      zip_file_t* file = zip_fopen(za, name.c_str(), 0);
      zip_fread(file, out.data(), out.size());
      zip_fclose(file);
      benchmark::DoNotOptimize(out.data());
    }
    // Closes the archive without writing anything and releases the source, which the successful
    // open took over.
    zip_discard(za);
    zip_error_fini(&error);
  }
  platform::EndRun();
}
BENCHMARK(BM_ReadAllWithLibzip)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool g_ratio =
    hrx::bench::TimeRatio("1,000 assets from one archive / the same entries with libzip", "BM_LoadAllFromArchive",
                          "BM_ReadAllWithLibzip", hrx::bench::AtMost(2.0), hrx::bench::TimeOf::kCpu);

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/assets/archive_web_request.h"
#include "platform/assets/download_cache.h"
#include "platform/assets/hash128.h"
#include "platform/io/files.h"
#include "support/client_test.h"

namespace {

using namespace platform;

TEST(Hash128, IsTheFirstHalfOfSha256) {
  const std::string abc = "abc";
  const auto hash = Hash128::Of({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()});
  EXPECT_EQ(hash.ToString(), "ba7816bf8f01cfea414140de5dae2223");
  EXPECT_EQ(Hash128::Parse("BA7816BF8F01CFEA414140DE5DAE2223"), hash);
  for (const char* bad : {"", "ba7816bf", "zz7816bf8f01cfea414140de5dae2223", "ba7816bf8f01cfea414140de5dae22230"}) {
    EXPECT_FALSE(Hash128::Parse(bad).IsValid()) << bad;
  }
}

using DownloadCacheTest = hrx::test::ClientTest;

std::vector<std::string> FilesUnder(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), folder).string());
  }
  std::ranges::sort(files);
  return files;
}

TEST_F(DownloadCacheTest, KeepsOneVersionPerNameAndRefusesPathsOutOfItsFolder) {
  const Bytes one = {1}, two = {2};
  const auto h1 = Hash128::Of(one), h2 = Hash128::Of(two);
  ASSERT_TRUE(DownloadCache::Store("ui.ab", h1, one));
  EXPECT_TRUE(DownloadCache::IsCached("ui.ab", h1));
  ASSERT_TRUE(DownloadCache::Store("ui.ab", h2, two));
  EXPECT_FALSE(DownloadCache::IsCached("ui.ab", h1));
  EXPECT_TRUE(DownloadCache::IsCached("ui.ab", h2));
  for (const char* name : {"", ".", "..", "../ui.ab", "a/b", "a\\b", "/etc/passwd"}) {
    EXPECT_FALSE(DownloadCache::Store(name, h1, one)) << name;
    EXPECT_FALSE(DownloadCache::IsCached(name, h1)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(DownloadCache::Folder().parent_path() / "ui.ab"));
  EXPECT_TRUE(DownloadCache::ClearAll());
  EXPECT_FALSE(DownloadCache::IsCached("ui.ab", h2));
}

// Stores run side by side on the checking threads; stores of one name must not share a file, and only bytes that
// are their hash land.
TEST_F(DownloadCacheTest, StoresAtOnceLandWholeAndOnlyCheckedBytesLand) {
  const Bytes big(3 << 20, 0x5A), other(1 << 20, 0x33);
  const auto hash = Hash128::Of(big), otherHash = Hash128::Of(other);
  std::vector<DownloadCache::StoreResult> results(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&, i] {
      results[i] = i % 4 == 3 ? DownloadCache::StoreChecked("big.ab", hash, other)
                              : DownloadCache::StoreChecked(i % 2 ? "big.ab" : "other.ab", i % 2 ? hash : otherHash,
                                                            i % 2 ? big : other);
    });
  }
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i], i % 4 == 3 ? DownloadCache::StoreResult::kHashMismatch : DownloadCache::StoreResult::kStored)
        << i;
  }
  EXPECT_EQ(FilesUnder(DownloadCache::Folder()),
            (std::vector<std::string>{"big.ab/" + hash.ToString(), "other.ab/" + otherHash.ToString()}));
  EXPECT_EQ(ReadFileBytes(*DownloadCache::PathOf("big.ab", hash)), big);
}

// A store that an earlier run left unfinished never counts and is swept when the cache is first asked.
TEST_F(DownloadCacheTest, PartFilesOfAnEarlierRunAreSwept) {
  const Bytes bytes = {7, 7};
  const auto hash = Hash128::Of(bytes);
  ASSERT_TRUE(WriteFileAtomic(DownloadCache::Folder() / "ui.ab" / (hash.ToString() + ".3.tmp"), Bytes{7}));
  EXPECT_FALSE(DownloadCache::IsCached("ui.ab", hash));
  EXPECT_TRUE(FilesUnder(DownloadCache::Folder()).empty());
}

TEST_F(DownloadCacheTest, ArchiveRequestChecksTheHashAndServesTheCacheAfterwards) {
  ArchiveWriter writer("maps.ab");
  auto& text = AssetStore::Make<TextAsset>("m.txt");
  text.bytes = {'m'};
  writer.Add(text);
  const Bytes bytes = writer.Finish();
  const auto file = DataFolder() / "remote" / "maps.ab";
  ASSERT_TRUE(WriteFileAtomic(file, bytes));
  const auto hash = Hash128::Of(bytes);

  auto wrong = ArchiveWebRequest::Get(file.string(), Hash128::Of(Bytes{9}));
  wrong->Wait();
  EXPECT_FALSE(wrong->Succeeded());
  EXPECT_NE(wrong->ErrorText().find("does not match"), std::string::npos);
  EXPECT_EQ(wrong->GetArchive(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(DownloadCache::Folder() / "maps.ab" / Hash128::Of(Bytes{9}).ToString()));
  EXPECT_TRUE(FilesUnder(DownloadCache::Folder()).empty());  // the refused bytes left nothing behind

  auto first = ArchiveWebRequest::Get("file://" + file.string(), hash);
  first->Wait();
  ASSERT_TRUE(first->Succeeded());
  EXPECT_TRUE(DownloadCache::IsCached("maps.ab", hash));
  auto archive = first->GetArchive();
  ASSERT_TRUE(archive);
  EXPECT_EQ(first->ArchiveBytes(), bytes);  // still there once the archive has taken the downloaded bytes over
  archive->Unload(true);

  std::filesystem::remove(file);
  auto cached = ArchiveWebRequest::Get("http://127.0.0.1:1/maps.ab", hash);
  EXPECT_TRUE(cached->IsDone());
  ASSERT_TRUE(cached->Succeeded());
  EXPECT_EQ(cached->ArchiveBytes(), bytes);
  ASSERT_TRUE(cached->GetArchive());
  EXPECT_TRUE(cached->GetArchive()->Contains("m.txt"));
}

}  // namespace

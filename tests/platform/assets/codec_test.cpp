/*
 * Checks the content hash, the download cache that files archives under it, and the web request
 * that goes through both. A stored file lies in a folder of its archive's name, under its hash,
 * with a ".check" record beside it. The cache compares size and time when asked whether it has a
 * file, and the content when the file is read. The later tests damage stored files, start a new
 * run over the same folder and expect the damaged file to be removed with a single warning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/assets/archive_web_request.h"
#include "platform/assets/download_cache.h"
#include "platform/assets/hash128.h"
#include "platform/core/console.h"
#include "platform/io/files.h"
#include "support/client_test.h"

namespace {

using namespace platform;

// The expected text is the first 16 bytes of the well-known SHA-256 of "abc", as 32 digits.
// Parsing takes either letter case and refuses an empty text, 8 digits, letters outside a to f,
// and 33 digits.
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
  // With an error code a missing folder gives an empty list instead of an exception, which the
  // tests count on when nothing was stored.
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), folder).string());
  }
  // Directory order is not defined, so the list is sorted before it is compared.
  std::ranges::sort(files);
  return files;
}

TEST_F(DownloadCacheTest, KeepsOneVersionPerNameAndRefusesPathsOutOfItsFolder) {
  const Bytes one = {1}, two = {2};
  const auto h1 = Hash128::Of(one), h2 = Hash128::Of(two);
  ASSERT_TRUE(DownloadCache::Store("ui.ab", h1, one));
  EXPECT_TRUE(DownloadCache::IsCached("ui.ab", h1));
  // Storing the second version drops the first: a name keeps one hash at a time.
  ASSERT_TRUE(DownloadCache::Store("ui.ab", h2, two));
  EXPECT_FALSE(DownloadCache::IsCached("ui.ab", h1));
  EXPECT_TRUE(DownloadCache::IsCached("ui.ab", h2));
  // A name has to be one plain folder name. Empty names, dots and names with either kind of slash
  // are refused, both for storing and for asking.
  for (const char* name : {"", ".", "..", "../ui.ab", "a/b", "a\\b", "/etc/passwd"}) {
    EXPECT_FALSE(DownloadCache::Store(name, h1, one)) << name;
    EXPECT_FALSE(DownloadCache::IsCached(name, h1)) << name;
  }
  // This is where "../ui.ab" would have landed.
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
      // Stores 3 and 7 offer the wrong bytes for big.ab, 1 and 5 the right ones, and the even ones
      // write other.ab. Right and wrong stores of one name therefore run against each other.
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
  // Exactly one file and one record for each name: no part file is left over, and a refused store
  // took nothing away from a good one.
  EXPECT_EQ(
      FilesUnder(DownloadCache::Folder()),
      (std::vector<std::string>{"big.ab/" + hash.ToString(), "big.ab/" + hash.ToString() + ".check",
                                "other.ab/" + otherHash.ToString(), "other.ab/" + otherHash.ToString() + ".check"}));
  EXPECT_EQ(ReadFileBytes(*DownloadCache::PathOf("big.ab", hash)), big);
}

// A store that an earlier run left unfinished never counts and is swept when the cache is first asked.
TEST_F(DownloadCacheTest, PartFilesOfAnEarlierRunAreSwept) {
  const Bytes bytes = {7, 7};
  const auto hash = Hash128::Of(bytes);
  // Written by hand before the cache is first asked in this test, since that first question is
  // what starts the sweep.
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

  // The file is there and readable, but the hash asked for belongs to other bytes, so the request
  // fails after the download.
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
  // Closes the archive so that its name is free when the cached copy is opened below.
  archive->Unload(true);

  // With the source gone and an address where nothing is expected to listen, only the cache can
  // answer. The request is done at once, without a Wait.
  std::filesystem::remove(file);
  auto cached = ArchiveWebRequest::Get("http://127.0.0.1:1/maps.ab", hash);
  EXPECT_TRUE(cached->IsDone());
  ASSERT_TRUE(cached->Succeeded());
  EXPECT_EQ(cached->ArchiveBytes(), bytes);
  ASSERT_TRUE(cached->GetArchive());
  EXPECT_TRUE(cached->GetArchive()->Contains("m.txt"));
}

// The damage a stored file may come to, and the check that finds it.
class DownloadCacheCheckTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // Keeps warnings only, so the tests can count them exactly. The listener holds `this` and is
    // therefore removed in TearDown before the fixture goes away.
    listen_ = Console::Subscribe([this](const ConsoleEntry& entry) {
      if (entry.type == LogType::kWarning) warnings_.push_back(entry.message);
    });
  }
  void TearDown() override {
    Console::Unsubscribe(listen_);
    ClientTest::TearDown();
  }
  // A new run over the same persistent folder: the cache reads its folder again.
  void NewRun() {
    // Read before the run ends and set again after it, so the new run finds the files of the old
    // one. The tests rely on their console listener still hearing warnings after this.
    const auto persistent = Paths::PersistentData();
    hrx::test::EndTestRun();
    Paths::SetPersistentData(persistent);
  }
  std::filesystem::path FileOf(const std::string& name, const Hash128& hash) {
    return DownloadCache::Folder() / name / hash.ToString();
  }
  // Rewrites a stored file in place, as a later write would (its modification time moves on).
  void Damage(const std::filesystem::path& file, const Bytes& bytes, bool keepTime = false) {
    // Taken before the write, which changes it.
    const auto before = std::filesystem::last_write_time(file);
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Sets the time outright instead of trusting the clock, as two quick writes could get the same
    // stamp. One second on marks the file as changed; the old time hides the change.
    std::filesystem::last_write_time(file, keepTime ? before : before + std::chrono::seconds(1));
  }

  std::uint64_t listen_ = 0;
  std::vector<std::string> warnings_;
};

TEST_F(DownloadCacheCheckTest, AFileChangedSinceItWasStoredIsRemovedAtTheNextRun) {
  const Bytes stored(4096, 0x42);
  const auto hash = Hash128::Of(stored);
  struct Case {
    const char* name;
    Bytes damaged;
    const char* reason;
  };
  Bytes flipped = stored;
  // Keeps the length at 4096, so only the moved time gives a reason to look at the content. The
  // other two cases already differ in size.
  flipped[2000] ^= 0x10;
  const Case cases[] = {{"flipped.ab", flipped, "its content is not what was stored"},
                        {"cut.ab", Bytes(stored.begin(), stored.begin() + 1000), "1000 bytes instead of 4096"},
                        {"empty.ab", Bytes{}, "0 bytes instead of 4096"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(DownloadCache::Store(c.name, hash, stored));
    Damage(FileOf(c.name, hash), c.damaged);
  }
  // The damage is looked for when the cache reads its folder again, so the checks come after a new
  // run.
  NewRun();
  for (const Case& c : cases) {
    EXPECT_FALSE(DownloadCache::IsCached(c.name, hash)) << c.name;
    EXPECT_FALSE(DownloadCache::Read(c.name, hash)) << c.name;
    // The whole folder of that name goes, record included, not just the damaged file.
    EXPECT_FALSE(std::filesystem::exists(DownloadCache::Folder() / c.name)) << c.name;
  }
  // One line for each, naming the file and what is wrong with it.
  ASSERT_EQ(warnings_.size(), std::size(cases));
  // Each file was asked about twice, by IsCached and by Read, yet may be reported only once.
  for (const Case& c : cases) {
    EXPECT_EQ(std::ranges::count_if(warnings_,
                                    [&c](const std::string& line) {
                                      return line.find(c.name) != std::string::npos &&
                                             line.find(c.reason) != std::string::npos;
                                    }),
              1)
        << c.name;
  }
  warnings_.clear();
  // A whole file is trusted without being read again.
  ASSERT_TRUE(DownloadCache::Store("whole.ab", hash, stored));
  NewRun();
  EXPECT_TRUE(DownloadCache::IsCached("whole.ab", hash));
  EXPECT_EQ(DownloadCache::Read("whole.ab", hash), stored);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(DownloadCacheCheckTest, ReadingForUseChecksTheContentEvenWhenSizeAndTimeLookRight) {
  const Bytes stored(4096, 0x42);
  const auto hash = Hash128::Of(stored);
  ASSERT_TRUE(DownloadCache::Store("maps.ab", hash, stored));
  Bytes flipped = stored;
  flipped[7] ^= 0x01;
  Damage(FileOf("maps.ab", hash), flipped, /*keepTime=*/true);
  NewRun();
  EXPECT_TRUE(DownloadCache::IsCached("maps.ab", hash));  // size and time as recorded
  EXPECT_FALSE(DownloadCache::Read("maps.ab", hash));
  // Read found the flipped byte and removed the file, so the same question now gets another
  // answer.
  EXPECT_FALSE(DownloadCache::IsCached("maps.ab", hash));
  ASSERT_EQ(warnings_.size(), 1u);

  // The archive request then downloads it again instead of serving the damaged copy.
  const auto remote = DataFolder() / "remote" / "maps.ab";
  ASSERT_TRUE(WriteFileAtomic(remote, stored));
  // Stored again because the failed read took the file away, then damaged in the same hidden way
  // for the request to meet.
  ASSERT_TRUE(DownloadCache::Store("maps.ab", hash, stored));
  Damage(FileOf("maps.ab", hash), flipped, /*keepTime=*/true);
  auto request = ArchiveWebRequest::Get("file://" + remote.string(), hash);
  request->Wait();
  ASSERT_TRUE(request->Succeeded()) << request->ErrorText();
  EXPECT_EQ(request->ArchiveBytes(), stored);
  // The fresh download has also replaced the damaged copy in the cache.
  EXPECT_EQ(ReadFileBytes(FileOf("maps.ab", hash)), stored);
}

// Large files are hashed while they are read, by a helper thread: a flip in their first or last piece still fails.
TEST_F(DownloadCacheCheckTest, LargeFilesFailTheirCheckForOneFlippedByteAnywhere) {
  Bytes stored(std::size_t{6} << 20);
  // Mixes the index so that neighbouring bytes differ: byte 0 is 0 and byte 1 is 187. With a
  // constant filling, pieces hashed in the wrong order could go unnoticed.
  for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
  const auto hash = Hash128::Of(stored);
  for (const std::size_t at : {std::size_t{0}, stored.size() / 2, stored.size() - 1}) {
    // Stored anew in each round, since the failed read of the round before removed it. The read
    // that follows shows the whole file passing before it is damaged.
    ASSERT_TRUE(DownloadCache::Store("big.ab", hash, stored));
    EXPECT_EQ(DownloadCache::Read("big.ab", hash), stored);
    Bytes flipped = stored;
    flipped[at] ^= 0x80;
    Damage(FileOf("big.ab", hash), flipped, /*keepTime=*/true);
    EXPECT_FALSE(DownloadCache::Read("big.ab", hash)) << at;
    EXPECT_FALSE(std::filesystem::exists(DownloadCache::Folder() / "big.ab")) << at;
  }
  // One warning for each of the three flips; the good reads in between add none.
  EXPECT_EQ(warnings_.size(), 3u);
}

// A cache written before files had records: each file is checked once against the hash it is kept under.
TEST_F(DownloadCacheCheckTest, FilesWithoutARecordAreCheckedAgainstTheirHashOnce) {
  const Bytes good = {1, 2, 3}, bad = {4, 5, 6};
  const auto goodHash = Hash128::Of(good);
  ASSERT_TRUE(WriteFileAtomic(FileOf("good.ab", goodHash), good));
  // Other bytes are filed under the hash of the good ones, and both files go in without a record,
  // past DownloadCache::Store.
  ASSERT_TRUE(WriteFileAtomic(FileOf("bad.ab", goodHash), bad));
  EXPECT_TRUE(DownloadCache::IsCached("good.ab", goodHash));
  // The first question checks the content and writes the missing record, so the next run can go by
  // that.
  EXPECT_TRUE(std::filesystem::exists(FileOf("good.ab", goodHash).string() + ".check"));
  EXPECT_FALSE(DownloadCache::IsCached("bad.ab", goodHash));
  EXPECT_FALSE(std::filesystem::exists(DownloadCache::Folder() / "bad.ab"));
  EXPECT_EQ(warnings_.size(), 1u);
  NewRun();
  EXPECT_EQ(DownloadCache::Read("good.ab", goodHash), good);
}

}  // namespace

// The credential store: entries survive a new run, the file is the user's alone, and a damaged file starts empty.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/run_local.h"
#include "platform/io/credential_store.h"
#include "platform/io/files.h"
#include "support/client_test.h"

namespace platform {
namespace {

class CredentialStoreTest : public hrx::test::ClientTest {
 protected:
  // A new run on the same folder.
  void Restart() {
    const auto folder = Paths::PersistentData();
    EndRun();
    Paths::SetPersistentData(folder);
  }
};

TEST_F(CredentialStoreTest, EntriesSurviveARunInAFileOnlyTheUserCanRead) {
  EXPECT_FALSE(CredentialStore::Get("user"));
  CredentialStore::Set("user", "name");
  CredentialStore::Set("token", "p\"w\n");
  ASSERT_TRUE(CredentialStore::Save());
  struct stat info {};
  ASSERT_EQ(::stat(CredentialStore::File().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_FALSE(std::filesystem::exists(CredentialStore::File() + ".tmp"));
  Restart();
  EXPECT_EQ(CredentialStore::Get("user"), "name");
  EXPECT_EQ(CredentialStore::Get("token"), "p\"w\n");
  CredentialStore::Delete("user");
  ASSERT_TRUE(CredentialStore::Save());
  Restart();
  EXPECT_FALSE(CredentialStore::Get("user"));
}

// The file holds text: a value that is not UTF-8 is refused with the save, and the file keeps what it held.
TEST_F(CredentialStoreTest, AValueThatIsNotTextIsRefusedWithoutTouchingTheFile) {
  CredentialStore::Set("user", "name");
  ASSERT_TRUE(CredentialStore::Save());
  CredentialStore::Set("token", "\xff\xfe");
  EXPECT_FALSE(CredentialStore::Save());
  EXPECT_FALSE(std::filesystem::exists(CredentialStore::File() + ".tmp"));
  Restart();
  EXPECT_EQ(CredentialStore::Get("user"), "name");
  EXPECT_FALSE(CredentialStore::Get("token"));
}

TEST_F(CredentialStoreTest, ADamagedFileStartsEmptyAndIsReplacedAtTheNextSave) {
  std::filesystem::create_directories(Paths::PersistentData());
  std::ofstream(CredentialStore::File()) << "{not json";
  EXPECT_FALSE(CredentialStore::Get("user"));
  CredentialStore::Set("user", "x");
  ASSERT_TRUE(CredentialStore::Save());
  Restart();
  EXPECT_EQ(CredentialStore::Get("user"), "x");
}

}  // namespace
}  // namespace platform

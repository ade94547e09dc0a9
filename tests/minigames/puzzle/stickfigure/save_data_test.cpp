/*
 * Pins the save file's byte layout and the behaviour of the code that stores it. A stream
 * assembled by hand is the reference: the encoder must reproduce it, and the decoder must accept
 * it but refuse damaged copies. The DataManager tests then work in a real folder, where
 * RefreshData either loads the stored record or writes the default {1, true}. Changes made through
 * GetData reach the file when SaveData is called, while the light switch and the level list store
 * the record themselves.
 */
#include "minigames/puzzle/stickfigure/save_data.h"

#include "minigames/puzzle/stickfigure/level_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/io/files.h"

namespace {

using mq::KRTHuoChaiRen::DataManager;
using mq::KRTHuoChaiRen::DecodeSaveData;
using mq::KRTHuoChaiRen::EncodeSaveData;
using mq::KRTHuoChaiRen::SaveData;

// Takes single bytes, not integers: a 32-bit value is spelled out low byte first, so 7 is 7, 0, 0,
// 0.
void Append(platform::Bytes& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
}
void AppendText(platform::Bytes& out, std::string_view text) {
  out.push_back(static_cast<std::uint8_t>(text.size()));  // every name here is shorter than 128
  out.insert(out.end(), text.begin(), text.end());
}

// The stream of (7, false), byte by byte.
platform::Bytes HandWritten() {
  platform::Bytes b;
  Append(b, {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0});  // header: root 1, header -1, v1.0
  Append(b, {0x0C, 2, 0, 0, 0});                                                  // library 2
  AppendText(b, "RaruzaDevi, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  Append(b, {0x05, 1, 0, 0, 0});  // class with members and types, object 1
  AppendText(b, "KRTHuoChaiRen.Script.Manager.DataManager.SaveData");
  Append(b, {2, 0, 0, 0});
  AppendText(b, "PassLevelNum");
  AppendText(b, "bLight");
  Append(b, {0, 0, 8, 1});        // two primitives: Int32, Boolean
  Append(b, {2, 0, 0, 0});        // of library 2
  Append(b, {7, 0, 0, 0, 0x00});  // 7, false
  Append(b, {0x0B});              // message end
  return b;
}

TEST(SaveDataStream, MatchesTheStreamWrittenByHand) {
  const platform::Bytes expected = HandWritten();
  EXPECT_EQ(EncodeSaveData({7, false}), expected);
  EXPECT_EQ(DecodeSaveData(expected), (SaveData{7, false}));
  // The number takes four bytes and the flag one whatever their values, so no record changes the
  // length.
  EXPECT_EQ(EncodeSaveData({}).size(), expected.size()) << "fixed length";
}

TEST(SaveDataStream, RefusesAnythingElse) {
  const platform::Bytes good = HandWritten();
  struct Case {
    const char* what;
    platform::Bytes bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"cut short", platform::Bytes(good.begin(), good.end() - 2)});
  platform::Bytes trailing = good;
  trailing.push_back(0);
  cases.push_back({"trailing bytes", trailing});
  platform::Bytes otherClass = good;
  // The 49 letters of the class name start at size - 87, so this is the eighth, and the flip turns
  // its h into H.
  otherClass[good.size() - 80] ^= 0x20;  // a letter of the class name
  cases.push_back({"other class", otherClass});
  platform::Bytes otherType = good;
  // After the two type codes come the library id (4 bytes), the number (4), the flag (1) and the
  // end mark (1), so the codes sit at size - 12 and size - 11.
  otherType[good.size() - 12] = 12;  // Int32 member declared as Double
  cases.push_back({"other member type", otherType});
  platform::Bytes badBool = good;
  badBool[good.size() - 2] = 2;
  cases.push_back({"boolean out of range", badBool});
  platform::Bytes hugeName = good;
  // The header takes 17 bytes and the library record's start 5 more, which puts the name's length,
  // 65 in the good stream, at index 22.
  hugeName[22] = 0xFF;  // the library name claims a length far past the stream
  cases.push_back({"length past the end", hugeName});
  for (const Case& c : cases) EXPECT_FALSE(DecodeSaveData(c.bytes).has_value()) << c.what;
  // The cases above touch the bytes they mean to.
  ASSERT_EQ(good[good.size() - 12], 8);
  ASSERT_EQ(good[22], 65);
}

class DataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("stickfigure_save_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run may bear the same name, and the first-start test needs one
    // without a save file.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void Put(const platform::Bytes& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a DataManager reads them.
    std::ofstream(folder_ / "SaveData", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A missing file and an empty one both come back as no bytes.
  platform::Bytes Stored() { return platform::ReadFileBytes(folder_ / "SaveData").value_or(platform::Bytes{}); }
  std::filesystem::path folder_;
};

TEST_F(DataManagerTest, FirstStartEmptyAndForeignFilesGetTheDefaultRecord) {
  const platform::Bytes fresh = EncodeSaveData({1, true});
  {
    DataManager data(folder_);
    // False says that no record could be read, not that storing failed: the default is in the file
    // by the time the call returns.
    EXPECT_FALSE(data.RefreshData());
    EXPECT_EQ(Stored(), fresh);
  }
  for (const platform::Bytes& content : {platform::Bytes{}, platform::Bytes{0x00, 0x01, 0x02}}) {
    Put(content);
    DataManager data(folder_);
    EXPECT_FALSE(data.RefreshData());
    EXPECT_EQ(data.GetData(), (SaveData{1, true}));
    EXPECT_EQ(Stored(), fresh);
  }
}

TEST_F(DataManagerTest, ARecordIsReadBackAndTheSwitchIsStoredEachTime) {
  Put(EncodeSaveData({4, true}));
  DataManager data(folder_);
  EXPECT_TRUE(data.RefreshData());
  EXPECT_EQ(data.GetData().PassLevelNum, 4);
  // The stored flag is true, so starting with false makes each round a real change, and the last
  // write leaves true for the new owner to read.
  for (bool light : {false, true}) {
    data.GetData().bLight = light;
    ASSERT_TRUE(data.SaveData());
    EXPECT_EQ(DecodeSaveData(Stored()), (SaveData{4, light}));
  }
  // A new owner reads what the last one wrote.
  DataManager again(folder_);
  again.Initialize();
  EXPECT_EQ(again.GetData(), (SaveData{4, true}));
}

TEST_F(DataManagerTest, TheSwitchStoresEachPressAndTheListWritesOncePerButton) {
  DataManager data(folder_);
  data.RefreshData();
  mq::KRTHuoChaiRen::LightSwitch light;
  // The record holds true at this point, yet the first press stores true: the switch flips its own
  // state, which starts off, and overwrites the record's flag.
  light.ChangeLight(data);
  EXPECT_EQ(DecodeSaveData(Stored()), (SaveData{1, true}));
  light.ChangeLight(data);
  EXPECT_EQ(DecodeSaveData(Stored()), (SaveData{1, false}));

  mq::KRTHuoChaiRen::ChooseLevelUI list;
  list.buttons.resize(3);  // some buttons are in the template already
  int clicks = 0;
  int hides = 0;
  // The switch has just stored {1, false}, so without this removal the check after the refresh
  // would pass even if the list wrote nothing.
  std::filesystem::remove(folder_ / "SaveData");
  list.RefreshButton(
      12, data, [&] { ++clicks; }, [&] { ++hides; });
  ASSERT_EQ(list.buttons.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(list.buttons[i].label, std::to_string(i + 1));
    // Every button shows as passed although PassLevelNum is 1, so the list does not go by the
    // stored progress.
    EXPECT_TRUE(list.buttons[i].passedSprite);
    EXPECT_FALSE(list.buttons[i].tickShown || list.buttons[i].heartShown);
  }
  EXPECT_EQ(DecodeSaveData(Stored()), (SaveData{1, false})) << "written again";
  // One press runs both callbacks, and the counts of 1 also show that building the list called
  // neither.
  list.buttons[4].onClick();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(hides, 1);
}

}  // namespace

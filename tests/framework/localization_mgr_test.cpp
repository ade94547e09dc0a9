#include "framework/localization/localization_mgr.h"
#include "toolkit/widgets/hrx_widgets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <string>

#include "fake_asset_layer.h"
#include "framework/localization/localization_asset.h"
#include "identity/entrance/entrance.h"
#include "platform/http/web_request.h"
#include "platform/io/preferences.h"
#include "platform/ui/text.h"
#include "support/step_until.h"

namespace HRX::Localization {
namespace {

using HRX::test::ContentTest;

TEST(LocalizationTableTest, ReadsTheTableFileFormat) {
  // A byte-order mark, LF, CR LF and CR line ends, a header in the form of an entry, a line without a TAB, a key
  // with white space around it, a text with a further TAB, a repeated key and text that is kept as written.
  const std::string file =
      "\xEF\xBB\xBF"
      "Head\tSkipped\n"
      "Hello\tHi there\r\n"
      " Title \tA\tB\r"
      "no tab here\n"
      "\n"
      "\xE3\x80\x80Wide\xC2\xA0\tfull-width spaces trimmed\n"
      "Escaped\tline\\nbreak \n"
      "Hello\tHello again";
  LocalizationTable table = LocalizationTable::Read(file);
  EXPECT_EQ(table.Keys(), (std::vector<std::string>{"LC_Hello", "LC_Title", "LC_Wide", "LC_Escaped"}));
  EXPECT_EQ(*table.Find("LC_Hello"), "Hello again");
  EXPECT_EQ(*table.Find("LC_Title"), "A\tB");
  EXPECT_EQ(*table.Find("LC_Escaped"), "line\\nbreak ");
  EXPECT_EQ(*table.Find("LC_", "Wide"), "full-width spaces trimmed");
  EXPECT_EQ(table.Find("LC_Head"), nullptr);
  EXPECT_EQ(table.Find("Hello"), nullptr);

  EXPECT_TRUE(LocalizationTable::Read("").empty());
  EXPECT_TRUE(LocalizationTable::Read("only a header\tline").empty());
  EXPECT_EQ(LocalizationTable::Read("h\r\n\tempty key\r\n").Keys(), std::vector<std::string>{"LC_"});
}

class LocalizationMgrTest : public ContentTest {
 protected:
  void AddTable(const std::string& language, const std::string& body) {
    layer->AddText("Assets//Res/i18n/" + language + ".tsv.txt", "key\ttext\n" + body);
  }
};

TEST_F(LocalizationMgrTest, GetAddsThePrefixAndFallsBackToTheKey) {
  AddTable("en", "Hello\tHi there\nEmpty\t\n");
  struct Case {
    const char* key;
    bool addPrefix;
    const char* expected;
  };
  const Case cases[] = {
      {"Hello", true, "Hi there"},     {"LC_Hello", true, "Hi there"}, {"Hello", false, "Hello"},
      {"LC_Hello", false, "Hi there"}, {"Empty", true, "Empty"},       {"Missing", true, "Missing"},
      {"lc_Hello", true, "lc_Hello"},  {"", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalizationMgr::Get(c.key, "", c.addPrefix), c.expected) << c.key;

  LocalizationMgr::SetShowLCKey(true);
  EXPECT_EQ(LocalizationMgr::Get("Hello"), "Hello");
  EXPECT_EQ(LocalizationMgr::Get("Missing"), "Missing");
  // The table was read once and its file released at once.
  EXPECT_EQ(layer->ReferencesOf("Assets//Res/i18n/en.tsv.txt"), 0);
}

TEST_F(LocalizationMgrTest, LanguagesAreSeparateWithoutFallBack) {
  AddTable("en", "Hello\tHi\n");
  AddTable("cn", "Hello\tNi hao\n");
  EXPECT_EQ(LocalizationMgr::Get("Hello", "cn"), "Ni hao");
  EXPECT_EQ(LocalizationMgr::Get("Hello", "de"), "Hello");  // no file: an empty table
  ASSERT_NE(LocalizationMgr::FindTable("de"), nullptr);
  EXPECT_TRUE(LocalizationMgr::FindTable("de")->empty());
  EXPECT_EQ(LocalizationMgr::GetAllLocaleKeys("de"), std::vector<std::string>{});
  EXPECT_EQ(LocalizationMgr::GetAllLocaleKeys("en"), std::vector<std::string>{"LC_Hello"});
}

TEST_F(LocalizationMgrTest, HasKeyByIndex) {
  AddTable("en", "Hello\tHi\n");
  AddTable("cn", "Only\tCn\n");
  EXPECT_TRUE(LocalizationMgr::HasKey("LC_Hello", 0));  // 0 stands for LanguageID, which is English
  EXPECT_FALSE(LocalizationMgr::HasKey("Hello", 0));   // no prefix is added
  EXPECT_TRUE(LocalizationMgr::HasKey("LC_Only", 1));
  EXPECT_TRUE(LocalizationMgr::HasKey("LC_Hello", 18));  // past the list: LanguageID
  LocalizationMgr::SetLanguageID(1);
  EXPECT_TRUE(LocalizationMgr::HasKey("LC_Only", 0));
  EXPECT_FALSE(LocalizationMgr::HasKey("LC_Hello", -3));
  for (std::int32_t id : {-1, 18, 1000}) {
    LocalizationMgr::SetLanguageID(id);
    EXPECT_FALSE(LocalizationMgr::HasKey("LC_Hello", 0)) << id;
  }
}

TEST_F(LocalizationMgrTest, LanguageIsTheUpperCaseCodeOfLanguageID) {
  const std::pair<std::int32_t, const char*> cases[] = {{0, "EN"}, {1, "CN"}, {17, "PL"}, {18, ""}, {-1, ""}};
  for (auto [id, expected] : cases) {
    LocalizationMgr::SetLanguageID(id);
    EXPECT_EQ(LocalizationMgr::Language(), expected) << id;
  }
}

TEST_F(LocalizationMgrTest, InitTakesTheSavedLanguageAndTheFolder) {
  LocalizationMgr::SetLocalizationLanguage("cn");
  EXPECT_EQ(platform::Preferences::GetString(LocalizationMgr::LL_PREFERENCE_KEY), "cn");
  layer->AddText("Assets/Res/i18n/cn.tsv.txt", "h\nHello\tNi hao\n");
  LocalizationMgr::SetShowLCKey(true);
  LocalizationMgr::Init("Res/i18n/", false);
  EXPECT_FALSE(LocalizationMgr::ShowLCKey());
  EXPECT_EQ(LocalizationMgr::CurrentLanguage(), "cn");
  EXPECT_EQ(LocalizationMgr::GetLanguageFileName("en"), "Assets/Res/i18n/en.tsv");
  EXPECT_EQ(LocalizationMgr::Get("Hello"), "Ni hao");

  LocalizationMgr::Realse();
  EXPECT_EQ(LocalizationMgr::FindTable("cn"), nullptr);
  platform::Preferences::DeleteAll();
  LocalizationMgr::Init("", false);
  EXPECT_EQ(LocalizationMgr::CurrentLanguage(), "en");
  EXPECT_EQ(LocalizationMgr::GetLanguageFileName("en"), "Assets//Res/i18n/en.tsv");
}

TEST_F(LocalizationMgrTest, AReloadThatFindsNoFileKeepsTheEarlierTable) {
  AddTable("en", "Hello\tHi\n");
  EXPECT_EQ(LocalizationMgr::Get("Hello"), "Hi");
  layer->assets.clear();
  EXPECT_EQ(LocalizationMgr::Load("en", true), nullptr);
  EXPECT_EQ(LocalizationMgr::Get("Hello"), "Hi");
}

TEST_F(LocalizationMgrTest, FormatFillsPlaceholdersOrGivesTheKey) {
  AddTable("en", "Cost\tCost {0} of {1}\nBad\tBroken {\nEsc\t{{{0}}}\n");
  EXPECT_EQ(LocalizationMgr::Format("Cost", 3, "gold"), "Cost 3 of gold");
  EXPECT_EQ(LocalizationMgr::Format("Cost", 3), "Cost");  // too few arguments
  EXPECT_EQ(LocalizationMgr::Format("Bad", 1), "Bad");
  EXPECT_EQ(LocalizationMgr::Format("Esc", 7), "{7}");
  const std::string mail[] = {"a", "b"};
  EXPECT_EQ(LocalizationMgr::MailFormat("LC_Cost", mail, false), "Cost a of b");

  auto& label = platform::SceneObject::CreateUi("Label").AddComponent<platform::Text>();
  LocalizationMgr::Set(label, "lc", "Cost", "", true);
  EXPECT_EQ(label.text, "Cost {0} of {1}");
  LocalizationMgr::Set(label, "plain", "Esc", "", true);
  EXPECT_EQ(label.text, "Cost {0} of {1}");
}

class LocalizationDownloadTest : public LocalizationMgrTest {
 protected:
  // Serves the download from a folder of the test's own.
  void Serve(const std::string& language, const std::string& body) {
    std::ofstream(DataFolder() / (language + ".tsv"), std::ios::binary) << body;
  }
  void SwitchOn() {
    Entrance::SetEntranceInfo("textswitch", "1");
    Entrance::SetEntranceInfo("texturl", "file://" + DataFolder().string() + "/");
  }
  // The requests run on the web thread in real time: frames stay short on the run's clock (well inside the
  // 30-second time-out) and give the thread a moment each.
  void RunDownloads() {
    hrx::test::StepUntil([] { return LocalizationMgr::PendingDownloads() == 0; },
                         [this] {
                           StepFrame(0.01);
                           std::this_thread::sleep_for(std::chrono::milliseconds(1));
                         },
                         hrx::test::RealTime(hrx::test::kRealTimeLimit));
    ASSERT_EQ(LocalizationMgr::PendingDownloads(), 0u);
  }
};

TEST_F(LocalizationDownloadTest, ADownloadedTableReplacesThePackagedOne) {
  AddTable("en", "Hello\tPackaged\nOld\tOnly packaged\n");
  Serve("en", "header\nHello\tDownloaded\n");
  SwitchOn();
  EXPECT_EQ(LocalizationMgr::Get("Hello"), "Packaged");
  EXPECT_EQ(LocalizationMgr::PendingDownloads(), 1u);
  RunDownloads();
  EXPECT_EQ(LocalizationMgr::Get("Hello"), "Downloaded");
  EXPECT_EQ(LocalizationMgr::Get("Old"), "Old");  // replaced as a whole
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].message, "GetConfigFromURL\xEF\xBC\x9A" "file://" + DataFolder().string() + "/en.tsv");

  // A later reload whose file has gone keeps the downloaded table.
  layer->assets.clear();
  LocalizationMgr::Load("en", true);
  EXPECT_EQ(LocalizationMgr::Get("Hello"), "Downloaded");
}

TEST_F(LocalizationDownloadTest, NothingUsableLeavesThePackagedTable) {
  AddTable("en", "Hello\tPackaged\n");
  AddTable("cn", "Hello\tPackaged cn\n");
  Serve("en", "only a header\n");
  SwitchOn();
  LocalizationMgr::Get("Hello", "en");
  LocalizationMgr::Get("Hello", "cn");  // its file is not served: the request fails
  RunDownloads();
  EXPECT_EQ(LocalizationMgr::Get("Hello", "en"), "Packaged");
  EXPECT_EQ(LocalizationMgr::Get("Hello", "cn"), "Packaged cn");
  bool failureLogged = false;
  for (const auto& e : errors) failureLogged |= e.message.starts_with("WebReq Error file://");
  EXPECT_TRUE(failureLogged);
}

TEST_F(LocalizationDownloadTest, NoRequestUnlessTheSwitchIsExactlyOne) {
  AddTable("en", "Hello\tPackaged\n");
  Serve("en", "h\nHello\tDownloaded\n");
  Entrance::SetEntranceInfo("texturl", "file://" + DataFolder().string() + "/");
  for (const char* value : {"", "0", "1 ", "true"}) {
    Entrance::SetEntranceInfo("textswitch", value);
    LocalizationMgr::Load("en", true);
    RunDownloads();
    EXPECT_EQ(LocalizationMgr::Get("Hello"), "Packaged") << value;
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace HRX::Localization

namespace HRX::Localization {
namespace {

TEST(SerializableDictionaryTest, StoresAsTwoListsAndRestoresThePairsTheyShare) {
  LocalizationDictionary dictionary;
  dictionary.Set("LC_b", "B");
  dictionary.Set("LC_a", "A");
  dictionary.OnBeforeSerialize();
  EXPECT_EQ(dictionary.keys, (std::vector<std::string>{"LC_b", "LC_a"}));
  EXPECT_EQ(dictionary.values, (std::vector<std::string>{"B", "A"}));

  LocalizationDictionary restored;
  restored.Set("stale", "gone");
  restored.keys = {"x", "y", "z"};
  restored.values = {"1", "2"};
  restored.OnAfterDeserialize();
  EXPECT_EQ(restored.size(), 2u);
  EXPECT_FALSE(restored.Contains("stale"));
  EXPECT_EQ(restored.At("y"), "2");

  restored.keys = {"x", "x"};
  EXPECT_THROW(restored.OnAfterDeserialize(), platform::DuplicateKey);
}

}  // namespace
}  // namespace HRX::Localization

namespace HRX::Localization {
namespace {

// The text widget below the framework reads the language through the look-ups the manager installs.
TEST_F(LocalizationMgrTest, TheTextWidgetFollowsTheManagersLanguage) {
  AddTable("en", "Hello\tHi there\n");
  LocalizationMgr::SetCurrentLanguage("en");
  EXPECT_EQ(HRX::UI::HRXText::CurrentLanguage(), "en");
  LocalizationMgr::SetCurrentLanguage("ar");
  EXPECT_EQ(HRX::UI::HRXText::CurrentLanguage(), "ar");
}

// Setting a widget's text goes through the widget's own setter: an Arabic translation is stored in display order.
TEST_F(LocalizationMgrTest, SettingATextWidgetGoesThroughItsSetter) {
  const std::string castle = "\xD9\x82\xD9\x84\xD8\xB9\xD8\xA9 12";
  AddTable("ar", "Castle\t" + castle + "\n");
  LocalizationMgr::SetCurrentLanguage("ar");
  auto& label = platform::SceneObject::CreateUi("Label").AddComponent<HRX::UI::HRXText>();
  label.SetKey("Other");
  LocalizationMgr::Set(label, "lc", "Castle", "", true);
  auto& reference = platform::SceneObject::CreateUi("Reference").AddComponent<HRX::UI::HRXText>();
  reference.SetText(castle);
  EXPECT_EQ(label.text, reference.text);
  EXPECT_NE(label.text, castle);
  EXPECT_TRUE(label.Key().empty());
}

}  // namespace
}  // namespace HRX::Localization

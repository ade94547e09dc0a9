// The log facade: entries of the log file from any thread, the debug log port with a real client over loopback, the
// kernel messages by kind and the console switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/log/d.h"
#include "framework/log/log_actor.h"
#include "kernel/engine_fixture.h"
#include "net_test_support.h"
#include "platform/core/console.h"
#include "platform/io/files.h"
#include "transport/tcp/iocp.h"
#include "transport/tcp/tcp_client.h"
#include "transport/tcp/tcp_server.h"

namespace HRX {
namespace {

using hrx::test::RecordingHandler;
using hrx::test::WaitUntil;

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string AsText(const platform::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class LogTest : public hrx::test::EngineRootTest {
 protected:
  void SetUp() override {
    EngineRootTest::SetUp();
    LogPath = platform::Paths::PersistentData() / "log" / "log_game.txt";
  }
  void TearDown() override {
    for (auto& c : clients) c->Close();
    D::Release();
    EXPECT_TRUE(IOCPConn::WaitForIdle(60000));
    platform::Console::SetFilter(platform::LogType::kInfo);
    platform::Console::SetEnabled(true);
    EngineRootTest::TearDown();
  }

  // Initialises the facade with its port on a free loopback-reachable port.
  void OpenWithPort() {
    TCPServer::SetDefaultRsaKey(hrx::test::ServerPrivateKey());
    D::SetForceOpenLog(true);
    D::SetListenPort(0);
    D::Initialize();
    ASSERT_GT(D::Port(), 0);
  }

  std::shared_ptr<RecordingHandler> Connect() {
    auto handler = std::make_shared<RecordingHandler>();
    auto client = TCPClient::Create(handler);
    client->Connect("127.0.0.1", D::Port(), hrx::test::ServerPublicKey(), 10);
    EXPECT_TRUE(handler->WaitFor("connected"));
    clients.push_back(client);
    handlers.push_back(handler);
    return handler;
  }

  // The port lines a client has received that contain `text`.
  static std::vector<std::string> LinesWith(const RecordingHandler& handler, const std::string& text) {
    std::vector<std::string> lines;
    for (const auto& m : handler.Messages()) {
      if (AsText(m).find(text) != std::string::npos) lines.push_back(AsText(m));
    }
    return lines;
  }

  std::filesystem::path LogPath;
  std::vector<std::shared_ptr<TCPClient>> clients;
  std::vector<std::shared_ptr<RecordingHandler>> handlers;
};

TEST_F(LogTest, EveryConsoleLineBecomesOneEntryOnTheThreadThatWroteIt) {
  D::Initialize();
  platform::Console::Info("plain line");
  std::thread([] { platform::Console::Warning("warned on a worker"); }).join();
  platform::Console::Write(platform::LogType::kAssert, "asserted");
  platform::Console::Write(platform::LogType::kException, "thrown", "at Frame()\n");
  D::Release();

  const std::string text = FileText(LogPath);
  // The fixture's clock reads 2 March 2024 09:05:07 local time.
  EXPECT_EQ(text.rfind("2024-03-02 09:05:07,000 [Log]: plain line\n\n", 0), 0u) << text;
  EXPECT_EQ(Occurrences(text, "[Warning]: warned on a worker\n\n"), 1);
  EXPECT_EQ(Occurrences(text, "[Assert]: asserted\n\n"), 1);
  // A stack trace that ends with a line feed is followed by an empty line: the writer adds its own line end.
  EXPECT_EQ(Occurrences(text, " [Exception]: thrown\nat Frame()\n\n"), 1);
}

TEST_F(LogTest, InitializeAndReleaseRunOnceAndTheFileStartsEmptyEachTime) {
  D::Release();  // before any Initialize: nothing
  D::Initialize();
  platform::Console::Info("first run");
  D::Initialize();
  D::Release();
  D::Release();
  EXPECT_EQ(Occurrences(FileText(LogPath), "first run"), 1);
  platform::Console::Info("while released");

  D::Initialize();
  platform::Console::Info("second run");
  D::Release();
  const std::string text = FileText(LogPath);
  EXPECT_EQ(Occurrences(text, "first run"), 0);
  EXPECT_EQ(Occurrences(text, "while released"), 0);
  EXPECT_EQ(Occurrences(text, "second run"), 1);
}

TEST_F(LogTest, AFolderThatCannotBeMadeLeavesTheFacadeUninitialisedAndReleaseSafe) {
  const auto blocker = platform::Paths::PersistentData() / "log";
  std::ofstream(blocker) << "a file where the folder belongs";
  EXPECT_THROW(D::Initialize(), platform::Error);
  EXPECT_FALSE(D::IsInitialized());
  D::Release();
  std::filesystem::remove(blocker);
  D::Initialize();
  EXPECT_TRUE(D::IsInitialized());
}

TEST_F(LogTest, ThePortStaysClosedUnlessADeveloperSwitchAsksForIt) {
  D::SetListenPort(0);
  D::Initialize();
  EXPECT_EQ(D::Port(), 0);
}

TEST_F(LogTest, APortClientReadsEveryEntryWithItsPrefixAndSendsCommands) {
  OpenWithPort();
  auto client = Connect();
  ASSERT_TRUE(WaitUntil([] { return LogActor::ActorCount() == 1; }));

  std::thread([] { platform::Console::Warning("port warning"); }).join();
  platform::Console::Error("port error");
  platform::Console::Write(platform::LogType::kAssert, "port assert");
  platform::Console::Info("port info");
  ASSERT_TRUE(WaitUntil([&] { return !LinesWith(*client, "port info").empty(); }));

  const auto warning = LinesWith(*client, "port warning");
  ASSERT_EQ(warning.size(), 1u);
  EXPECT_EQ(warning[0].rfind("W,2024-03-02 09:05:07,000 [Warning]: port warning\n", 0), 0u) << warning[0];
  EXPECT_EQ(LinesWith(*client, "port error")[0].rfind("E,", 0), 0u);
  EXPECT_EQ(LinesWith(*client, "port assert")[0].rfind("I,", 0), 0u);
  EXPECT_EQ(LinesWith(*client, "port info")[0].rfind("I,", 0), 0u);

  std::vector<std::string> commands{"kept"};
  D::ReadCommands(commands);
  EXPECT_EQ(commands, std::vector<std::string>{"kept"});
  const std::string texts[] = {"gm add 1", "two\nlines"};
  for (const auto& t : texts) {
    client->Connection()->Send(std::span(reinterpret_cast<const std::uint8_t*>(t.data()), t.size()));
  }
  ASSERT_TRUE(WaitUntil([&] {
    D::ReadCommands(commands);
    return commands.size() == 3;
  }));
  EXPECT_EQ(commands, (std::vector<std::string>{"kept", "gm add 1", "two\nlines"}));
}

TEST_F(LogTest, AClientSendingGarbageIsDroppedAndThePortServesTheOthers) {
  OpenWithPort();
  auto good = Connect();
  auto bad = Connect();
  ASSERT_TRUE(WaitUntil([] { return LogActor::ActorCount() == 2; }));
  hrx::test::ConsoleCapture console;

  const platform::Bytes garbage{0xFF, 0xFE, 0x00, 0xC3};
  bad->Connection()->Send(garbage);
  ASSERT_TRUE(bad->WaitFor("close"));
  ASSERT_TRUE(WaitUntil([] { return LogActor::ActorCount() == 1; }));
  const std::string oversized(LogActor::kMaxCommandBytes + 1, 'x');
  auto third = Connect();
  ASSERT_TRUE(WaitUntil([] { return LogActor::ActorCount() == 2; }));
  third->Connection()->Send(std::span(reinterpret_cast<const std::uint8_t*>(oversized.data()), oversized.size()));
  ASSERT_TRUE(third->WaitFor("close"));
  EXPECT_EQ(console.CountOf("log port: dropping client"), 2);

  platform::Console::Info("still served");
  ASSERT_TRUE(WaitUntil([&] { return !LinesWith(*good, "still served").empty(); }));
  std::vector<std::string> commands;
  D::ReadCommands(commands);
  EXPECT_TRUE(commands.empty());
}

TEST_F(LogTest, KernelMessagesCarryTheLevelTagAndColourOfTheirKind) {
  struct Case {
    LogKind kind;
    GameEngine::LogMessageLevel level;
    std::string tag;
    std::string color;
  };
  const Case cases[] = {
      {LK_System, GameEngine::LML_IMPORTANT, "[Sys]", ""},
      {LK_Resource, GameEngine::LML_NORMAL, "[Res]", ""},
      {LK_Net, GameEngine::LML_IMPORTANT, "[Net]", "#00FF00"},
      {LK_UI, GameEngine::LML_NORMAL, "", ""},
      {LK_None, GameEngine::LML_NORMAL, "", ""},
  };
  D::SetLogLevel(GameEngine::LL_BOREME);
  for (const auto& c : cases) {
    platform_.lines.clear();
    D::Log("kind message", c.kind);
    ASSERT_EQ(platform_.lines.size(), 1u) << c.kind;
    EXPECT_EQ(platform_.lines[0].lml, c.level) << c.kind;
    EXPECT_EQ(platform_.lines[0].color, c.color) << c.kind;
    EXPECT_EQ(platform_.lines[0].line.rfind(c.tag + "[", 0), 0u) << platform_.lines[0].line;
  }
  // LK_UI is untagged at LML_NORMAL, so LL_LOW holds it back.
  D::SetLogLevel(GameEngine::LL_LOW);
  platform_.lines.clear();
  D::Log("ui message", LK_UI);
  D::Warning("plain warning");
  D::Error("plain error {0}", {7});
  ASSERT_EQ(platform_.lines.size(), 1u);
  EXPECT_EQ(platform_.lines[0].lml, GameEngine::LML_CRITICAL);
  EXPECT_NE(platform_.lines[0].line.find("plain error 7"), std::string::npos);
  EXPECT_THROW(D::Log("broken {0", {1}), platform::FormatError);
}

TEST_F(LogTest, LogLevelAndEngineLogSwitchTheConsole) {
  hrx::test::ConsoleCapture console;
  D::SetLogLevel(GameEngine::LL_LOW);
  EXPECT_EQ(platform::Console::Filter(), platform::LogType::kError);
  platform::Console::Warning("held back");
  D::SetLogLevel(GameEngine::LL_Nothing);
  EXPECT_EQ(platform::Console::Filter(), platform::LogType::kInfo);
  EXPECT_EQ(Logs().getDefaultLog()->getLogDetail(), GameEngine::LL_Nothing);
  EXPECT_TRUE(console.Contains("Log Level=LL_Nothing"));
  EXPECT_FALSE(console.Contains("held back"));

  D::SetForceOpenLog(true);
  D::EnableEngineLog(false);
  EXPECT_TRUE(platform::Console::Enabled());
  D::SetForceOpenLog(false);
  D::EnableEngineLog(false);
  EXPECT_FALSE(platform::Console::Enabled());
}

TEST_F(LogTest, ResourceAndUiKindsStartMuted) {
  EXPECT_FALSE(D::isValid(LK_Resource));
  EXPECT_FALSE(D::isValid(LK_UI));
  EXPECT_TRUE(D::isValid(LK_Net));
  EXPECT_TRUE(D::isValid(LK_System));
  D::SetIsUI(false);
  EXPECT_TRUE(D::isValid(LK_UI));
}

}  // namespace
}  // namespace HRX

// The client program run as a person runs it, with its local services: what it leaves behind when it is killed, how
// it repairs a damaged download cache, and what its exit status and last line say.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/hash128.h"
#include "platform/core/fork_signals.h"
#include "platform/io/files.h"
#include "support/service_process.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kWelcome = "Greeting: Welcome to Moorfell";

// The client as a child process, everything it prints in one file. It runs in a folder of the test's own, which is
// also its temporary folder, so that anything it leaves there is seen.
class ClientProcess {
 public:
  ClientProcess(const fs::path& folder, std::vector<std::string> args) : log_(folder / "client.log") {
    args.insert(args.begin(), HRX_CLIENT);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      if (!std::string_view(*e).starts_with("TMPDIR=")) env.emplace_back(*e);
    }
    env.push_back("TMPDIR=" + (folder / "tmp").string());
    fs::create_directories(folder / "tmp");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int out = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    {
      platform::ForkSignalGuard signals;
      pid_ = fork();
      if (pid_ == 0) {
        signals.ChildReady();
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execve(HRX_CLIENT, argv.data(), envp.data());
        _exit(127);
      }
    }
    ::close(out);
  }
  ~ClientProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  pid_t Pid() const { return pid_; }
  std::string Output() const { return platform::ReadFileText(log_).value_or(""); }

  bool WaitFor(const std::string& text, std::chrono::seconds limit = 240s) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Output().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG | WNOWAIT) == pid_) return Output().find(text) != std::string::npos;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

  // The exit status, or 128 + the signal that ended it; -1 when it did not end in time (it is killed then).
  int Wait(std::chrono::seconds limit = 240s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(20ms);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  int Stop(int signal = SIGTERM) {
    kill(pid_, signal);
    return Wait();
  }

 private:
  fs::path log_;
  pid_t pid_ = -1;
};

// The process folders of /proc. Processes end while the folder is read: a failed step ends the walk instead of
// throwing, and reading a vanished process's files gives empty text.
std::vector<fs::path> ProcessFolders() {
  std::vector<fs::path> folders;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) folders.push_back(it->path());
  }
  return folders;
}

// The live processes whose command line holds `text` (a folder of the test's own names only what the test started).
std::vector<pid_t> ProcessesNaming(const std::string& text) {
  std::vector<pid_t> found;
  for (const fs::path& folder : ProcessFolders()) {
    const auto pid = static_cast<pid_t>(std::stol(folder.filename().string()));
    if (pid == getpid()) continue;
    std::string stat = platform::ReadFileText(folder / "stat").value_or("");
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') continue;  // gone or a zombie
    std::string command = platform::ReadFileText(folder / "cmdline").value_or("");
    for (char& c : command) {
      if (c == '\0') c = ' ';
    }
    if (command.find(text) != std::string::npos) found.push_back(pid);
  }
  return found;
}

// The live processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> found;
  for (const fs::path& folder : ProcessFolders()) {
    const std::string name = folder.filename().string();
    const std::string stat = platform::ReadFileText(folder / "stat").value_or("");
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size() || stat[close + 2] == 'Z') continue;
    if (std::atol(stat.c_str() + close + 4) == parent) found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

// True once none of `pids` is alive (gone, or a zombie waiting for its reaper).
bool AllEnded(const std::vector<pid_t>& pids, std::chrono::seconds limit = 60s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    bool alive = false;
    for (pid_t pid : pids) {
      const std::string stat = platform::ReadFileText("/proc/" + std::to_string(pid) + "/stat").value_or("");
      const auto close = stat.rfind(')');
      if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z') alive = true;
    }
    if (!alive) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
}

bool NoneLeft(const std::string& text, std::chrono::seconds limit = 60s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ProcessesNaming(text).empty()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

class ClientProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / ("hrx-client-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The content under a name of this test's own, so that its services are found by their command lines.
    fs::create_directory_symlink(HRX_SAMPLE_CONTENT, Content());
  }
  void TearDown() override {
    for (pid_t pid : ProcessesNaming(folder_.string())) kill(pid, SIGKILL);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  fs::path Content() const { return folder_ / "content"; }
  fs::path Persistent() const { return folder_ / "persistent"; }
  fs::path Cache() const { return Persistent() / "ArchiveCache"; }
  std::vector<std::string> Args(std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--persistent", Persistent().string(), "--content", Content().string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // Runs the client until the game server's welcome shows, then stops it as Ctrl-C would; returns its output.
  std::string RunToTheWelcome() {
    ClientProcess client(folder_, Args());
    EXPECT_TRUE(client.WaitFor(kWelcome)) << client.Output();
    EXPECT_EQ(client.Stop(SIGINT), 0) << client.Output();
    return client.Output();
  }
  // Every stored bundle of the download cache, by file.
  std::vector<fs::path> CachedFiles() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(Cache(), ec)) {
      if (entry.is_regular_file() && entry.path().extension().empty()) files.push_back(entry.path());
    }
    return files;
  }
  bool LeftInTemporaryFolder() const {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder_ / "tmp", ec)) {
      if (entry.path().filename().string().starts_with("services-")) return true;
    }
    return false;
  }

  fs::path folder_;
};

TEST_F(ClientProcessTest, ADamagedDownloadCacheRepairsItselfAndTheBootReachesTheWelcome) {
  RunToTheWelcome();
  const std::vector<fs::path> stored = CachedFiles();
  ASSERT_GE(stored.size(), 5u);  // the loading screen, the world's pieces, the configuration, the logic, the maps
  struct Damage {
    const char* what;
    void (*apply)(const fs::path& file);
  };
  const Damage damages[] = {
      {"flipped",
       [](const fs::path& file) {
         auto bytes = *platform::ReadFileBytes(file);
         bytes[bytes.size() / 2] ^= 0x20;
         std::ofstream(file, std::ios::binary | std::ios::trunc)
             .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
       }},
      {"cut", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 3); }},
      {"emptied", [](const fs::path& file) { fs::resize_file(file, 0); }},
  };
  // Each stored bundle gets one of the damages in turn: every kind is met, and repaired, by one boot.
  const auto damageOf = [&](std::size_t file) -> const Damage& { return damages[file % std::size(damages)]; };
  for (std::size_t i = 0; i < stored.size(); ++i) damageOf(i).apply(stored[i]);
  const std::string output = RunToTheWelcome();
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const fs::path& file = stored[i];
    const std::string name = file.parent_path().filename().string();
    SCOPED_TRACE(std::string(damageOf(i).what) + " " + name);
    EXPECT_NE(output.find("The download cache's copy of " + name + " is damaged"), std::string::npos);
    // Downloaded anew: the file is the hash it is kept under again.
    const auto bytes = platform::ReadFileBytes(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(platform::Hash128::Of(*bytes).ToString(), file.filename().string());
  }
  EXPECT_NE(output.find("Content downloaded: "), std::string::npos) << output;
}

TEST_F(ClientProcessTest, AKilledClientTakesItsServicesAlongAndLeavesNothingBehind) {
  for (const int signal : {SIGKILL, SIGHUP}) {
    SCOPED_TRACE(signal);
    ClientProcess client(folder_, Args());
    ASSERT_TRUE(client.WaitFor("local services: ")) << client.Output();
    // The entrance service, the content server and the game peer; each names a path of this test's folder.
    std::vector<pid_t> services = ProcessesNaming(folder_.string());
    std::erase(services, client.Pid());
    EXPECT_EQ(services.size(), 3u) << client.Output();
    // The account services and the chat server name only the build's key folder; they are found as the client's
    // children instead, and the chat server's own server process as its child.
    std::vector<pid_t> children = ChildrenOf(client.Pid());
    EXPECT_EQ(children.size(), 5u) << client.Output();
    for (const pid_t child : std::vector<pid_t>(children)) {
      for (const pid_t grandchild : ChildrenOf(child)) children.push_back(grandchild);
    }
    EXPECT_GE(children.size(), 6u);
    EXPECT_EQ(client.Stop(signal), signal == SIGKILL ? 128 + SIGKILL : 0) << client.Output();
    EXPECT_TRUE(NoneLeft(folder_.string()));
    EXPECT_TRUE(AllEnded(children));
    EXPECT_FALSE(LeftInTemporaryFolder());
  }
}

TEST_F(ClientProcessTest, AStartThatFailsHalfWayStopsWhatItStarted) {
  // A content folder without its entrance answer: the content server and the game peer have started by then.
  const fs::path broken = folder_ / "broken";
  fs::create_directories(broken / "cdn");
  fs::create_directory_symlink(fs::path(HRX_SAMPLE_CONTENT) / "data", broken / "data");
  ClientProcess client(folder_, {"--persistent", Persistent().string(), "--content", broken.string()});
  EXPECT_EQ(client.Wait(), 1);
  EXPECT_NE(client.Output().find("cannot read " + (broken / "entrance_answer.json").string()), std::string::npos)
      << client.Output();
  EXPECT_TRUE(NoneLeft(broken.string(), 0s));
  EXPECT_FALSE(LeftInTemporaryFolder());
}

TEST_F(ClientProcessTest, TheExitStatusSaysHowTheBootWent) {
  // An entrance whose answer is not JSON: the boot stops with "c", and the run's frames end with the reason.
  hrx::test::ServiceProcess entrance("hrx_entrance_service", {"--port", "0", "--script", "garbage"});
  ASSERT_GT(entrance.Port(), 0);
  ClientProcess failing(folder_, Args({"--entrance", entrance.Url("/entrance"), "--frames", "120"}));
  EXPECT_EQ(failing.Wait(), 1);
  std::string output = failing.Output();
  while (!output.empty() && output.back() == '\n') output.pop_back();
  const std::string last = output.substr(output.find_last_of('\n') + 1);
  EXPECT_EQ(last, "[Error] the boot failed with code c: The operation was canceled: the entrance answer is not JSON");

  // A run that reached the game logic ends with 0, and errors print one line each: no stack after them.
  const std::string good = RunToTheWelcome();
  EXPECT_NE(good.find("[Error] isFirstRun:"), std::string::npos);
  EXPECT_EQ(good.find("  at "), std::string::npos) << good;
  EXPECT_EQ(good.find("Erase Unknown Layer"), std::string::npos);
  EXPECT_NE(good.find("Content downloaded: "), std::string::npos);
  EXPECT_NE(good.find("EntranceReq: EntranceUrl:https://127.0.0.1:"), std::string::npos);  // production: HTTPS
  // The game logic keeps the log file from its start on.
  const std::string file = platform::ReadFileText(Persistent() / "log" / "log_game.txt").value_or("");
  EXPECT_NE(file.find(" [Log]: Greeting: Welcome to Moorfell"), std::string::npos) << file;
}

// The launch link's environment switches pick the local entrance of that environment: plain HTTP for development
// and beta (HTTPS with the run's own certificate for production, the default, as every other run here shows). Each
// reaches the game server's welcome within a budget of frames, after which the client would end by itself.
TEST_F(ClientProcessTest, TheDevelopmentAndBetaSwitchesBootAgainstTheLocalServices) {
  const std::vector<std::string> switches[] = {{"--url", "hrx://open?env=dev"}, {"--deep-link", "hrx://open?env=beta"}};
  for (const auto& on : switches) {
    SCOPED_TRACE(on[1]);
    std::vector<std::string> args = on;
    args.insert(args.end(), {"--frames", "3000"});
    ClientProcess client(folder_, Args(args));
    EXPECT_TRUE(client.WaitFor(kWelcome)) << client.Output();
    EXPECT_EQ(client.Stop(SIGINT), 0) << client.Output();
    EXPECT_NE(client.Output().find("EntranceUrl:http://127.0.0.1:"), std::string::npos) << client.Output();
  }
}

// The player log holds every console line of the run, from the services' first on, in the persistent folder; the
// next run moves it aside. A scene without the boot starts no services.
TEST_F(ClientProcessTest, AFailedBootLeavesAPlayerLogNamingTheEntrance) {
  const std::string entrance = "http://127.0.0.1:9/entrance";
  ClientProcess failing(folder_, Args({"--entrance", entrance, "--frames", "30"}));
  EXPECT_EQ(failing.Wait(), 1);
  const std::string first = platform::ReadFileText(Persistent() / "Player.log").value_or("");
  EXPECT_NE(first.find("EntranceReq: EntranceUrl:" + entrance + "?client_id="), std::string::npos) << first;
  // The run's last word comes after the end of the run, and is there too.
  EXPECT_NE(first.find("[Error] the boot had not handed over"), std::string::npos) << first;
  EXPECT_FALSE(fs::exists(Persistent() / "log" / "log_game.txt"));  // the game logic never ran

  ClientProcess showcase(folder_, Args({"--scene", "Showcase", "--frames", "5"}));
  EXPECT_EQ(showcase.Wait(), 0) << showcase.Output();
  EXPECT_EQ(platform::ReadFileText(Persistent() / "Player-prev.log"), first);
  const std::string second = platform::ReadFileText(Persistent() / "Player.log").value_or("");
  EXPECT_EQ(second.find(entrance), std::string::npos) << second;
  EXPECT_EQ(showcase.Output().find("local services: "), std::string::npos) << showcase.Output();
  EXPECT_NE(second.find("display open: "), std::string::npos) << second;
}

// --minigame names an entry class that the logic looks up after the welcome; one that the content has no game of is
// said so on the screen with the names that would open one, the client runs on, and the run ends with status 1 and
// that line last.
TEST_F(ClientProcessTest, AMiniGameAskedForByClassNameIsLookedUpAfterTheWelcome) {
  ClientProcess client(folder_, Args({"--minigame", "NoSuchEnter", "--level", "2"}));
  EXPECT_TRUE(client.WaitFor(kWelcome)) << client.Output();
  const std::string line = "There is no mini-game NoSuchEnter; the mini-games: VezOziredEnter, ";
  EXPECT_TRUE(client.WaitFor(line)) << client.Output();
  EXPECT_EQ(client.Stop(SIGINT), 1) << client.Output();
  std::string output = client.Output();
  while (!output.empty() && output.back() == '\n') output.pop_back();
  const std::string last = output.substr(output.rfind('\n') + 1);
  EXPECT_NE(last.find(line), std::string::npos) << output;
  EXPECT_NE(last.find("mqKRTHuoChaiRenEnter"), std::string::npos) << last;
}

// The mini-game test host as a first scene: its list comes from the offline package and the sample game opens
// through Lua, with nothing wrong on the way. A development script of the game that does not compile marks the list,
// and the run ends with status 1 and that line last.
TEST_F(ClientProcessTest, TheMiniGamesSceneShowsTheTestHost) {
  const fs::path shot = folder_ / "minigames.png";
  ClientProcess client(folder_, Args({"--scene", "MiniGames", "--frames", "20", "--screenshot", shot.string()}));
  EXPECT_EQ(client.Wait(), 0) << client.Output();
  EXPECT_TRUE(fs::exists(shot));
  const std::string output = client.Output();
  EXPECT_NE(output.find("OPENtapstar_enter"), std::string::npos) << output;
  EXPECT_NE(output.find("[Error] targetFrameRate = "), std::string::npos) << output;
  EXPECT_EQ(output.find("没有发现文件"), std::string::npos) << output;
  EXPECT_EQ(output.find("stack traceback"), std::string::npos) << output;

  ASSERT_TRUE(platform::WriteFileAtomic(Persistent() / "load_raw_lua.txt", std::string_view()));
  fs::create_directories(Persistent() / "LuaCode");
  ASSERT_TRUE(platform::WriteFileAtomic(Persistent() / "LuaCode" / "tapstar_enter.lua", std::string_view("local = 1\n")));
  ClientProcess broken(folder_, Args({"--scene", "MiniGames", "--frames", "20"}));
  EXPECT_EQ(broken.Wait(), 1) << broken.Output();
  std::string failed = broken.Output();
  while (!failed.empty() && failed.back() == '\n') failed.pop_back();
  EXPECT_TRUE(failed.substr(failed.rfind('\n') + 1).starts_with("[Error] The script of tapstar_enter cannot load: "))
      << failed;
}

// The offline map scene: the sample world's map from the packed content, without the boot, every asset it names
// found among the package's and the content's archives, and no error on the way.
TEST_F(ClientProcessTest, TheMapOfflineSceneShowsTheSampleWorld) {
  const fs::path shot = folder_ / "mapoffline.png";
  ClientProcess client(folder_, Args({"--scene", "MapOffline", "--frames", "20", "--screenshot", shot.string()}));
  EXPECT_EQ(client.Wait(), 0) << client.Output();
  EXPECT_TRUE(fs::exists(shot));
  const std::string output = client.Output();
  EXPECT_NE(output.find("Offline map sample_world loaded with "), std::string::npos) << output;
  EXPECT_EQ(output.find("is in none of its open archives"), std::string::npos) << output;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(line.starts_with("[Error]") || line.starts_with("[Exception]")) << line;
  }
}

TEST_F(ClientProcessTest, OptionsThatCannotWorkAreRefusedInPlainWords) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--frames", "-1"}, "--frames: cannot be negative (-1)"},
      {{"--frames", "ten"}, "--frames: a whole number of frames, not \"ten\""},
      {{"--screenshot", (folder_ / "no such folder" / "shot.png").string()}, "does not exist"},
  };
  for (const Case& c : cases) {
    ClientProcess client(folder_, Args(c.args));
    EXPECT_NE(client.Wait(), 0) << c.args[0];
    EXPECT_NE(client.Output().find(c.says), std::string::npos) << client.Output();
  }
  EXPECT_FALSE(fs::exists(folder_ / "no such folder"));
}

}  // namespace

#include "app/local_services.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/io/files.h"

extern char** environ;

namespace hrx::app {

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& file) {
  auto text = platform::ReadFileText(file);
  if (!text) throw platform::Error("cannot read " + file.string());
  return *text;
}

}  // namespace

LocalServices::Child LocalServices::Start(const fs::path& program, std::vector<std::string> args,
                                          const std::string& banner) {
  args.insert(args.begin(), program.string());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) throw platform::Error("no pipe for " + program.string());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Each service logs its requests; they go to a file beside the entrance answer.
  const std::string log = (scratch_ / (program.filename().string() + ".log")).string();
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Child child;
  const int failed = posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (failed != 0) {
    close(out[0]);
    throw platform::Error("cannot start " + program.string());
  }
  children_.push_back(child);
  FILE* stream = fdopen(out[0], "r");
  char line[256] = {};
  int port = 0;
  const std::string pattern = banner + "%d";
  while (stream && std::fgets(line, sizeof line, stream)) {
    if (std::sscanf(line, pattern.c_str(), &port) == 1) break;
  }
  if (stream) std::fclose(stream);
  if (port <= 0) throw platform::Error(program.filename().string() + " did not start");
  children_.back().port = port;
  return children_.back();
}

LocalServices::LocalServices(const LocalServiceOptions& options) : scratch_(options.scratch) {
  std::error_code ec;
  fs::create_directories(scratch_, ec);
  const fs::path cdnFolder = options.content / "cdn";
  std::string cdn = options.cdn;
  if (cdn.empty()) {
    const Child content = Start(options.programFolder / "hrx_content_server",
                                {"--port", "0", "--root", cdnFolder.string()}, "listening on ");
    cdn = "http://127.0.0.1:" + std::to_string(content.port) + "/";
  }
  const Child game = Start(options.programFolder / "hrx_game_peer",
                           {"--port", "0", "--key-file", (options.keyFolder / "game_server_private.xml").string(),
                            "--echo-unknown"},
                           "game peer listening on 127.0.0.1:");

  // The answer names the content versions the sample content was packed with, the game server and its key.
  auto answer = nlohmann::ordered_json::parse(ReadText(options.content / "entrance_answer.json"), nullptr, false);
  if (!answer.is_object()) throw platform::Error("the sample content's entrance answer cannot be read");
  answer["gate_addr"] = "127.0.0.1:" + std::to_string(game.port);
  answer["sign"] = ReadText(options.keyFolder / "game_server_public.xml");
  const fs::path answerFile = options.scratch / "entrance_answer.json";
  if (!platform::WriteFileAtomic(answerFile, answer.dump())) throw platform::Error("cannot write " + answerFile.string());

  const Child entrance = Start(options.programFolder / "hrx_entrance_service",
                               {"--port", "0", "--answer", answerFile.string(), "--cdn", cdn}, "listening on ");
  entranceUrl_ = "http://127.0.0.1:" + std::to_string(entrance.port) + "/entrance";
  platform::Console::Info("local services: entrance " + entranceUrl_ + ", content " + cdn + ", game server 127.0.0.1:" +
                          std::to_string(game.port));
}

LocalServices::~LocalServices() {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (it->pid <= 0) continue;
    kill(it->pid, SIGTERM);
    int status = 0;
    waitpid(it->pid, &status, 0);
  }
}

}  // namespace hrx::app

// The game-server peer as a program: listens on a loopback port and answers game messages from a script until it is
// stopped (Ctrl-C). The private key comes from a file and is never printed.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "game_peer.h"

namespace {

// The handler does nothing but set this flag, since little else may be done inside a signal
// handler. The loop in main polls it every 20 ms, so Stop runs on the main thread.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::string address = "127.0.0.1";
  int port = 0;
  std::string keyFile;
  std::string scriptFile;
  // -1 means the option was not given, which keeps 0 free as a real value.
  int dropAfter = -1;
  bool echoUnknown = false;
  CLI::App cli{"Game-server peer: accepts the key exchange and answers game messages by id."};
  cli.add_option("--address", address, "Local address to listen on");
  cli.add_option("--port", port, "Port to listen on (0: any free port, printed at start)")->check(CLI::Range(0, 65535));
  cli.add_option("--key-file", keyFile, "Private key of the server, XML key-value text")->required();
  cli.add_option("--script", scriptFile, "Script of answers by message id (JSON)");
  cli.add_option("--drop-after", dropAfter, "Close a connection after this many messages (0: never)");
  cli.add_flag("--echo-unknown", echoUnknown, "Echo messages whose id has no rule");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help also arrives here as a ParseError; exit prints the fitting text and
    // returns the status.
    return cli.exit(e);
  }
  try {
    const auto local = HRX::IPAddress::Parse(address);
    if (!local) throw std::runtime_error("not an address: " + address);
    hrx::tools::GamePeerScript script;
    if (!scriptFile.empty()) script = hrx::tools::GamePeerScript::FromJson(ReadFile(scriptFile));
    // Options are applied after the script is loaded, so they win: --drop-after 0 replaces a
    // script's 5, while leaving it out keeps the 5. The echo flag can only switch echoing on.
    if (dropAfter >= 0) script.dropAfter = dropAfter;
    if (echoUnknown) script.echoUnknown = true;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    hrx::tools::GamePeer peer(std::move(script), ReadFile(keyFile), *local, port);
    peer.Start();
    // Port() is printed rather than the option, which may be 0. Without the flush, a program
    // reading this line through a pipe could wait for it until exit.
    std::printf("game peer listening on %s:%d\n", address.c_str(), peer.Port());
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    peer.Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "game peer: %s\n", e.what());
    return 1;
  }
  return 0;
}

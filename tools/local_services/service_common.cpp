#include "service_common.h"

#include <csignal>
#include <cstdio>
#include <thread>

namespace hrx::services {

std::atomic<bool> g_stopping{false};

namespace {
void OnSignal(int) { g_stopping = true; }

// A stop asked for before the server's listen loop runs is ignored by the server, so the watcher waits for the loop to
// run before asking, and gives up only once the listen has returned by itself.
void StopWhenRunning(httplib::Server& server, const std::atomic<bool>& listenReturned) {
  while (!g_stopping && !listenReturned) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  while (!listenReturned) {
    if (server.is_running()) {
      server.stop();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
}  // namespace

int Serve(httplib::Server& server, int port) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);
  const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("listening on %d\n", bound);
  std::fflush(stdout);
  std::atomic<bool> listenReturned{false};
  std::thread watcher([&server, &listenReturned] { StopWhenRunning(server, listenReturned); });
  if (!g_stopping) server.listen_after_bind();
  listenReturned = true;
  g_stopping = true;
  watcher.join();
  return 0;
}

}  // namespace hrx::services

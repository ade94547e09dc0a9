#include "service_common.h"

#include <csignal>
#include <cstdio>
#include <thread>

namespace hrx::services {

std::atomic<bool> g_stopping{false};

namespace {
httplib::Server* g_server = nullptr;
void OnSignal(int) { g_stopping = true; }
}  // namespace

int Serve(httplib::Server& server, int port) {
  g_server = &server;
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
  std::thread watcher([&server] {
    while (!g_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server.stop();
  });
  server.listen_after_bind();
  g_stopping = true;
  watcher.join();
  return 0;
}

}  // namespace hrx::services

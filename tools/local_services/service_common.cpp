#include "service_common.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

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

int Serve(httplib::Server& server, int port) { return Serve({Listener{&server, port, "listening on "}}); }

int Serve(std::initializer_list<Listener> listeners) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<int> bound;
  for (const Listener& l : listeners) {
    const int got = l.port == 0 ? l.server->bind_to_any_port("127.0.0.1")
                                : (l.server->bind_to_port("127.0.0.1", l.port) ? l.port : -1);
    if (got <= 0) {
      std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", l.port);
      return 1;
    }
    bound.push_back(got);
  }
  std::size_t i = 0;
  for (const Listener& l : listeners) std::printf("%s%d\n", l.banner.c_str(), bound[i++]);
  std::fflush(stdout);
  // Each server listens on a thread of its own with a watcher that stops it; the first to return stops the others.
  std::vector<std::unique_ptr<std::atomic<bool>>> returned;
  std::vector<std::thread> threads;
  for (const Listener& l : listeners) {
    returned.push_back(std::make_unique<std::atomic<bool>>(false));
    std::atomic<bool>& done = *returned.back();
    httplib::Server& server = *l.server;
    threads.emplace_back([&server, &done] {
      if (!g_stopping) server.listen_after_bind();
      done = true;
      g_stopping = true;
    });
    threads.emplace_back([&server, &done] { StopWhenRunning(server, done); });
  }
  for (auto& t : threads) t.join();
  return 0;
}

}  // namespace hrx::services

// What the local services share: binding to a loopback port (0 picks a free one), telling the starter which port it
// got, and stopping cleanly on a signal.
#pragma once

#include <httplib.h>

#include <atomic>
#include <initializer_list>
#include <string>

namespace hrx::services {

// Set by SIGINT and SIGTERM; handlers that wait check it.
extern std::atomic<bool> g_stopping;

// Binds `server` to 127.0.0.1:`port`, prints "listening on <port>" on its own line, and serves until a signal.
// Returns the process status.
int Serve(httplib::Server& server, int port);

// One server of a process that serves several, each on a port of its own.
struct Listener {
  httplib::Server* server = nullptr;
  int port = 0;        // 0: a free one
  std::string banner;  // printed before the port, on a line of its own
};
// Binds every listener, prints their lines in the given order (so the starter, waiting for the last, has read the
// others by then), and serves them all until a signal or until one of them stops.
int Serve(std::initializer_list<Listener> listeners);

}  // namespace hrx::services

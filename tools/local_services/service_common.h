// What the local services share: binding to a loopback port (0 picks a free one), telling the starter which port it
// got, and stopping cleanly on a signal.
#pragma once

#include <httplib.h>

#include <atomic>
#include <string>

namespace hrx::services {

// Set by SIGINT and SIGTERM; handlers that wait check it.
extern std::atomic<bool> g_stopping;

// Binds `server` to 127.0.0.1:`port`, prints "listening on <port>" on its own line, and serves until a signal.
// Returns the process status.
int Serve(httplib::Server& server, int port);

}  // namespace hrx::services

// The local content server: serves the files of --root under the layout the client reads ("dlc/<platform>/<version>/",
// "dynamic/...", "ConfigCodeDynamic/...", "dynamicMap/...", "version.txt"). Paths that would leave the root are
// refused. Each request is logged on standard error.
//
// --fault NAME=KIND[:COUNT] (repeatable) spoils the answers for files whose name is NAME, the first COUNT requests
// (every request without a count): "missing" (status 404), "error" (status 500), "truncate" (the headers promise the
// whole file, half of it comes and the connection closes), "corrupt" (the whole length, with bytes changed), "stall"
// (nothing until the client gives up), "stall-midway" (the headers promise the whole file, half of it comes, then
// nothing more until the client gives up).
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "service_common.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  int port = 0;
  std::string root;
  CLI::App cli{"Local content server"};
  cli.add_option("--port", port, "Loopback port (0: a free one)");
  cli.add_option("--root", root, "Folder to serve")->required()->check(CLI::ExistingDirectory);
  std::vector<std::string> faultArgs;
  cli.add_option("--fault", faultArgs, "NAME=KIND[:COUNT]: spoil the answers for a file name");
  CLI11_PARSE(cli, argc, argv);
  const fs::path base = fs::weakly_canonical(root);

  struct Fault {
    std::string kind;
    int left = -1;  // requests still spoiled; -1 every one
  };
  std::map<std::string, Fault> faults;
  for (const auto& arg : faultArgs) {
    const auto eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "--fault %s: expected NAME=KIND[:COUNT]\n", arg.c_str());
      return 1;
    }
    Fault fault;
    fault.kind = arg.substr(eq + 1);
    if (const auto colon = fault.kind.find(':'); colon != std::string::npos) {
      fault.left = std::stoi(fault.kind.substr(colon + 1));
      fault.kind.resize(colon);
    }
    faults[arg.substr(0, eq)] = fault;
  }
  std::mutex faultMutex;
  // The fault for this request, consuming one of its count; empty for a clean answer.
  auto takeFault = [&](const std::string& name) {
    std::lock_guard lock(faultMutex);
    auto it = faults.find(name);
    if (it == faults.end() || it->second.left == 0) return std::string();
    if (it->second.left > 0) --it->second.left;
    return it->second.kind;
  };

  httplib::Server server;
  server.Get(R"(/(.*))", [&](const httplib::Request& request, httplib::Response& response) {
    const std::string relative = request.matches[1];
    std::fprintf(stderr, "content: %s\n", relative.c_str());
    const fs::path file = fs::weakly_canonical(base / relative);
    const auto [end, ignored] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    std::error_code ec;
    if (end != base.end() || !fs::is_regular_file(file, ec)) {
      response.status = 404;
      return;
    }
    const std::string fault = takeFault(file.filename().string());
    if (!fault.empty()) std::fprintf(stderr, "content: %s spoiled: %s\n", relative.c_str(), fault.c_str());
    if (fault == "missing" || fault == "error") {
      response.status = fault == "missing" ? 404 : 500;
      return;
    }
    if (fault == "stall") {
      while (!hrx::services::g_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      response.status = 503;
      return;
    }
    // Read in one piece: a bundle of many megabytes read a character at a time made the server slower than the
    // client it serves.
    const std::uintmax_t size = fs::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
      response.status = 404;
      return;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (fault == "corrupt") {
      for (std::size_t i = 0; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    }
    if (fault == "stall-midway") {
      auto shared = std::make_shared<std::string>(std::move(bytes));
      response.set_content_provider(shared->size(), "application/octet-stream",
                                    [shared](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      const std::size_t half = shared->size() / 2;
                                      if (offset < half) return sink.write(shared->data() + offset, half - offset);
                                      // Silent, with the connection open, until the client hangs up or we stop.
                                      while (!hrx::services::g_stopping && sink.is_writable()) {
                                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                      }
                                      return false;
                                    });
      return;
    }
    if (fault == "truncate") {
      auto shared = std::make_shared<std::string>(std::move(bytes));
      response.set_content_provider(shared->size(), "application/octet-stream",
                                    [shared](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      if (offset >= shared->size() / 2) return false;  // the connection closes here
                                      sink.write(shared->data() + offset, shared->size() / 2 - offset);
                                      return true;
                                    });
      return;
    }
    response.set_content(std::move(bytes), "application/octet-stream");
  });
  return hrx::services::Serve(server, port);
}

// The local content server: serves the files of --root under the layout the client reads ("dlc/<platform>/<version>/",
// "dynamic/...", "ConfigCodeDynamic/...", "dynamicMap/...", "version.txt"). Paths that would leave the root are
// refused. Each request is logged on standard error.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "service_common.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  int port = 0;
  std::string root;
  CLI::App cli{"Local content server"};
  cli.add_option("--port", port, "Loopback port (0: a free one)");
  cli.add_option("--root", root, "Folder to serve")->required()->check(CLI::ExistingDirectory);
  CLI11_PARSE(cli, argc, argv);
  const fs::path base = fs::weakly_canonical(root);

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
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    response.set_content(std::move(bytes), "application/octet-stream");
  });
  return hrx::services::Serve(server, port);
}

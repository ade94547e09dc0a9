// The local entrance service. GET /entrance answers the JSON of --answer (with "cdn_url" set from --cdn when given)
// after checking that the request carries every query key the client sends. --script lists how the next requests
// are answered, one word each, the last repeating: "ok", "garbage" (a body that is not JSON), "error" (status 500),
// "empty" (status 200, no body), "binary" (status 200, bytes that are not text), "stall" (no answer until the client
// gives up), "drop" (the connection closes without an answer). Each request is logged on standard error.
//
// The same process stands in for the configuration road: GET /config lists this service as the one "gold" name
// server, GET /locate answers where the gateway's configuration lies ("https" on 127.0.0.1 at --locate-port, this
// service's own port by default, under --locate-path), and GET [/path]/client/config answers the JSON of --answer.
// With --tls-cert and --tls-key it serves HTTPS with that certificate. With --self-signed it serves HTTPS with a
// certificate of its own, made in a new folder under the one named (removed when the service stops) and printed as
// "entrance certificate PATH" for the client to trust; --plain-port adds a second listener with plain HTTP, for the
// environments whose entrance is not HTTPS. Its line "plain listening on PORT" comes before "listening on PORT".
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "loopback_certificate.h"
#include "service_common.h"

namespace {

constexpr const char* kQueryKeys[] = {
    "client_id", "bundle_id", "account_channel", "review_version", "Platform", "pkgid", "api", "ts"};

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  std::string answerFile;
  std::string cdn;
  std::string script = "ok";
  std::string tlsCert;
  std::string tlsKey;
  int locatePort = 0;
  std::string locatePath;
  std::string selfSignedParent;
  std::optional<int> plainPort;
  CLI::App cli{"Local entrance service"};
  cli.add_option("--port", port, "Loopback port (0: a free one)");
  cli.add_option("--answer", answerFile, "JSON object to answer with")->check(CLI::ExistingFile);
  cli.add_option("--cdn", cdn, "Content-server address for \"cdn_url\"");
  cli.add_option("--script", script, "Comma-separated answers for the next requests; the last repeats");
  cli.add_option("--tls-cert", tlsCert, "PEM certificate: serve HTTPS")->check(CLI::ExistingFile);
  cli.add_option("--tls-key", tlsKey, "PEM private key of --tls-cert")->check(CLI::ExistingFile);
  cli.add_option("--locate-port", locatePort, "Port that /locate names (0: this service's own)");
  cli.add_option("--locate-path", locatePath, "Path that /locate names, without slashes");
  cli.add_option("--self-signed", selfSignedParent, "Serve HTTPS with a certificate of its own, made under this folder")
      ->check(CLI::ExistingDirectory)
      ->excludes("--tls-cert");
  cli.add_option("--plain-port", plainPort, "With HTTPS: also serve plain HTTP on this port (0: a free one)");
  CLI11_PARSE(cli, argc, argv);
  if (tlsCert.empty() != tlsKey.empty()) {
    std::fprintf(stderr, "--tls-cert and --tls-key go together\n");
    return 1;
  }
  std::filesystem::path ownFolder;
  if (!selfSignedParent.empty()) {
    std::string pattern = (std::filesystem::path(selfSignedParent) / "entrance-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::fprintf(stderr, "cannot make a folder in %s\n", selfSignedParent.c_str());
      return 1;
    }
    ownFolder = pattern;
    const auto files = hrx::services::MakeLoopbackCertificate(ownFolder, "entrance");
    if (files.certificate.empty()) {
      std::fprintf(stderr, "cannot make a certificate\n");
      std::filesystem::remove_all(ownFolder);
      return 1;
    }
    tlsCert = files.certificate.string();
    tlsKey = files.key.string();
  }
  if (plainPort && tlsCert.empty()) {
    std::fprintf(stderr, "--plain-port goes with HTTPS (--tls-cert or --self-signed)\n");
    return 1;
  }

  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  if (!answerFile.empty()) {
    std::ifstream in(answerFile);
    answer = nlohmann::ordered_json::parse(in, nullptr, false);
    if (!answer.is_object()) {
      std::fprintf(stderr, "%s is not a JSON object\n", answerFile.c_str());
      return 1;
    }
  }
  if (!cdn.empty()) answer["cdn_url"] = cdn;
  answer.emplace("error_code", 0);

  std::vector<std::string> steps;
  std::stringstream words(script);
  for (std::string word; std::getline(words, word, ',');) steps.push_back(word);
  if (steps.empty()) steps.push_back("ok");
  std::mutex mutex;
  std::size_t next = 0;

  std::unique_ptr<httplib::Server> made;
  if (tlsCert.empty()) {
    made = std::make_unique<httplib::Server>();
  } else {
    auto secure = std::make_unique<httplib::SSLServer>(tlsCert.c_str(), tlsKey.c_str());
    if (!secure->is_valid()) {
      std::fprintf(stderr, "cannot use the certificate %s\n", tlsCert.c_str());
      return 1;
    }
    made = std::move(secure);
  }
  const auto addRoutes = [&](httplib::Server& server, const std::string& scheme) {
    server.Get("/config", [&, scheme](const httplib::Request& request, httplib::Response& response) {
      std::fprintf(stderr, "config: %s\n", request.target.c_str());
      nlohmann::ordered_json servers = nlohmann::ordered_json::object();
      servers["beta"] = {{"env", "beta"}, {"servers", {{"name", "unused.invalid"}}}};
      servers["gold"] = {{"env", "gold"}, {"servers", {{"name", scheme + "://" + request.get_header_value("Host")}}}};
      response.set_content(servers.dump(), "application/json");
    });
    server.Get("/locate", [&](const httplib::Request& request, httplib::Response& response) {
      std::fprintf(stderr, "locate: %s\n", request.target.c_str());
      if (!request.has_param("client_id") || request.get_param_value("service") != "gateway") {
        response.status = 400;
        return;
      }
      const std::string host = request.get_header_value("Host");
      const auto colon = host.rfind(':');
      const int port = locatePort != 0 ? locatePort : std::atoi(host.substr(colon + 1).c_str());
      nlohmann::ordered_json where = {
          {"schema", "https"}, {"host", "127.0.0.1"}, {"https_port", port}, {"path", locatePath}};
      response.set_content(where.dump(), "application/json");
    });
    server.Get(R"((/[^?]*)?/client/config)", [&](const httplib::Request& request, httplib::Response& response) {
      std::fprintf(stderr, "client config: %s\n", request.target.c_str());
      const std::string prefix = request.matches[1];
      if (prefix != (locatePath.empty() ? "" : "/" + locatePath) || !request.has_param("client_id") ||
          !request.has_param("bundle_id")) {
        response.status = 404;
        return;
      }
      response.set_content(answer.dump(), "application/json");
    });
    server.Get("/entrance", [&](const httplib::Request& request, httplib::Response& response) {
      std::string step;
      {
        std::lock_guard lock(mutex);
        step = steps[std::min(next, steps.size() - 1)];
        ++next;
      }
      std::fprintf(stderr, "entrance: %s -> %s\n", request.target.c_str(), step.c_str());
      for (const char* key : kQueryKeys) {
        if (!request.has_param(key)) {
          response.status = 400;
          response.set_content(std::string("missing query key ") + key, "text/plain");
          return;
        }
      }
      if (step == "stall") {
        while (!hrx::services::g_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        response.status = 503;
        return;
      }
      if (step == "drop") {
        // Headers promise a body that never comes; the connection closes mid-answer.
        response.set_content_provider(64, "application/json",
                                      [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
      }
      if (step == "error") {
        response.status = 500;
        response.set_content("internal error", "text/plain");
        return;
      }
      if (step == "empty") return;
      if (step == "binary") {
        static constexpr char kBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe";
        response.set_content(std::string(kBytes, sizeof kBytes - 1), "application/octet-stream");
        return;
      }
      if (step == "garbage") {
        response.set_content("<html>not json", "text/html");
        return;
      }
      response.set_content(answer.dump(), "application/json");
    });
  };
  addRoutes(*made, tlsCert.empty() ? "http" : "https");
  int status = 0;
  if (plainPort) {
    httplib::Server plain;
    addRoutes(plain, "http");
    std::printf("entrance certificate %s\n", tlsCert.c_str());
    status = hrx::services::Serve({{&plain, *plainPort, "plain listening on "}, {made.get(), port, "listening on "}});
  } else {
    if (!ownFolder.empty()) std::printf("entrance certificate %s\n", tlsCert.c_str());
    status = hrx::services::Serve(*made, port);
  }
  if (!ownFolder.empty()) std::filesystem::remove_all(ownFolder);
  return status;
}

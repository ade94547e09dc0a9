// The services a local run talks to, started as child processes from the client's own program folder: the entrance
// service (HTTPS and plain HTTP, with a certificate of its own in the key folder, removed when it stops), the
// content server over the packed sample content, the game-server peer, the chat server with its local
// peers (its own folder in the key folder, removed when it stops; without it the run goes on with no chat) and the
// account services (the locator, which names the chat server, accounts and gateway). The entrance answer names the
// content server and the game server; the SDK's locator settings name the account services. Each child is stopped when
// this object goes, and gets SIGTERM from the system when the client ends without it (a kill, a crash): the services
// never outlive the client. Their scratch folder (the entrance answer, the peer's script, what they print) is removed
// as soon as they have started, since they read it only then; a start that fails stops the services started before it
// and removes the folder too.
//
// Construct on the thread that lives as long as the client (the main thread): the system's signal follows the end
// of the thread that started the child.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hrx::app {

struct LocalServiceOptions {
  std::filesystem::path programFolder;  // where the service programs lie
  std::filesystem::path content;        // the packed sample content (its "cdn" folder is served)
  std::filesystem::path keyFolder;      // the game server's key pair
  std::filesystem::path scratch;        // where the entrance answer is written
  std::string cdn;                      // a content server to name instead of the local one
  std::string clientId;                 // game id ":" version, which the account services accept
};

class LocalServices {
 public:
  // Raises platform::Error, with what the service printed, when a service cannot be started.
  explicit LocalServices(const LocalServiceOptions& options);
  ~LocalServices();
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  // The entrance of each environment, as its endpoint rule has it: HTTPS for the production one, plain HTTP for
  // development and beta; one service answers both, at "/entrance".
  const std::string& SecureEntranceUrl() const { return secureEntranceUrl_; }
  const std::string& PlainEntranceUrl() const { return plainEntranceUrl_; }
  // The HTTPS entrance's certificate, made for this run; the client trusts it.
  const std::string& EntranceCertificate() const { return entranceCertificate_; }
  // The account services' base URL (the locator of every environment in a local run).
  const std::string& AccountServicesUrl() const { return accountsUrl_; }
  // The client key of this run, made fresh for it; the account services want it from the anonymous sign-in.
  const std::string& ClientKey() const { return clientKey_; }
  // The chat server's certificate, which the chat trusts; "" when the chat server did not start.
  const std::string& ChatCertificate() const { return chatCertificate_; }
  // The ID token of the local Google account (kLocalGoogleAccount), made fresh for this run.
  const std::string& GoogleIdToken() const { return googleIdToken_; }
  static constexpr const char* kLocalGoogleAccount = "local-player";

 private:
  struct Child {
    pid_t pid = -1;
    int port = 0;
  };
  Child Start(const std::filesystem::path& program, std::vector<std::string> args, const std::string& banner,
              int startTimeoutMillis = -1);  // -1: the usual 10 s
  // Starts the chat server; its port, or 0 (with a warning) when it cannot start.
  int StartChat(const LocalServiceOptions& options);
  // Starts every service and returns the line that names where they listen.
  std::string StartAll(const LocalServiceOptions& options);
  // Stops every child (SIGTERM, then SIGKILL for one that does not end in time) and removes the scratch folder.
  void StopAll();

  std::filesystem::path scratch_;
  std::vector<Child> children_;
  std::string secureEntranceUrl_;
  std::string plainEntranceUrl_;
  std::string entranceCertificate_;
  std::string accountsUrl_;
  std::string clientKey_;
  std::string chatCertificate_;
  std::string googleIdToken_;
};

}  // namespace hrx::app

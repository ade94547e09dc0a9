// The services a local run talks to, started as child processes from the client's own program folder: the entrance
// service, the content server over the packed sample content and the game-server peer. The entrance answer names
// the other two. Each child is stopped when this object goes.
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
};

class LocalServices {
 public:
  // Raises platform::Error when a service cannot be started.
  explicit LocalServices(const LocalServiceOptions& options);
  ~LocalServices();
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  const std::string& EntranceUrl() const { return entranceUrl_; }

 private:
  struct Child {
    pid_t pid = -1;
    int port = 0;
  };
  Child Start(const std::filesystem::path& program, std::vector<std::string> args, const std::string& banner);

  std::filesystem::path scratch_;
  std::vector<Child> children_;
  std::string entranceUrl_;
};

}  // namespace hrx::app

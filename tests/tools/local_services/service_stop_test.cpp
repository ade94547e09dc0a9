// Every local service ends promptly on SIGTERM or SIGINT, whenever the signal arrives: before the service has
// installed its handlers, while it binds, between printing its port and listening, or while it serves.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/client_test.h"
#include "support/service_process.h"

namespace {

using hrx::test::ServiceProcess;

struct Service {
  const char* program;
  std::vector<std::string> args;
};

std::vector<Service> Services(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "cdn");
  return {{"hrx_entrance_service", {"--port", "0"}},
          {"hrx_content_server", {"--port", "0", "--root", (folder / "cdn").string()}},
          {"hrx_game_peer", {"--port", "0", "--key-file", std::string(HRX_NET_KEY_DIR) + "/game_server_private.xml"}}};
}

class ServiceStopTest : public hrx::test::ClientTest {};

// Each service is started and stopped many times side by side; some stops come right after the port is printed
// (the moment the listen is about to begin), others at a random moment after the start.
TEST_F(ServiceStopTest, EveryServiceEndsOnASignalAtAnyMoment) {
  constexpr int kRounds = 24;
  constexpr auto kLimit = std::chrono::seconds(5);
  for (const auto& service : Services(DataFolder())) {
    std::vector<std::thread> runs;
    std::vector<int> ended(kRounds, -1);
    for (int round = 0; round < kRounds; ++round) {
      runs.emplace_back([&service, &ended, round, kLimit] {
        const bool atPort = round % 2 == 0;
        ServiceProcess process(service.program, service.args, atPort);
        if (!atPort) {
          std::mt19937 random(static_cast<unsigned>(round));
          std::this_thread::sleep_for(std::chrono::microseconds(random() % 10000));
        }
        ended[round] = process.Stop(round % 3 == 0 ? SIGINT : SIGTERM, kLimit) ? 1 : 0;
      });
    }
    for (auto& run : runs) run.join();
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_EQ(ended[round], 1) << service.program << " round " << round << " was still running "
                                 << std::chrono::seconds(kLimit).count() << " s after its stop signal";
    }
  }
}

}  // namespace

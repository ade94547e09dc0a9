#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "platform/http/web_request.h"
#include "platform/io/files.h"
#include "support/client_test.h"

namespace {

using namespace platform;

// A loopback socket that accepts connections and never answers.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 4);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

void WaitReal(const std::shared_ptr<WebRequest>& request) {
  for (int i = 0; i < 2000 && !request->IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

using WebRequestTest = hrx::test::ClientTest;

TEST_F(WebRequestTest, ReadsFilesAndReportsMissingOnes) {
  ASSERT_TRUE(WriteFileAtomic(DataFolder() / "a.txt", std::string_view("alpha")));
  auto plain = WebRequest::Get((DataFolder() / "a.txt").string());
  auto scheme = WebRequest::Get("file://" + (DataFolder() / "a.txt").string());
  auto missing = WebRequest::Get((DataFolder() / "none.txt").string());
  for (auto* r : {&plain, &scheme, &missing}) (*r)->Wait();
  EXPECT_EQ(plain->Text(), "alpha");
  EXPECT_EQ(scheme->Text(), "alpha");
  EXPECT_TRUE(missing->IsNetworkError());
}

TEST_F(WebRequestTest, TimesOutOnTheRunsClockAndReportsRefusal) {
  SilentServer silent;
  auto stalled = WebRequest::Get("http://127.0.0.1:" + std::to_string(silent.Port()) + "/entrance", 5);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(stalled->IsDone());  // real time alone does not end it
  Clock().AdvanceSeconds(5.5);
  WaitReal(stalled);
  ASSERT_TRUE(stalled->IsDone());
  EXPECT_EQ(stalled->GetResult(), WebRequest::Result::kTimeout);
  EXPECT_TRUE(stalled->IsNetworkError());

  int closedPort = 0;
  {
    SilentServer gone;
    closedPort = gone.Port();
  }
  auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/", 5);
  WaitReal(refused);
  EXPECT_EQ(refused->GetResult(), WebRequest::Result::kConnectionError);
}

}  // namespace

/*
 * Runs WebRequest against local files and loopback sockets and checks how each request ends: with
 * its text, a timeout or a connection error. The limits run on the test's clock, which the tests
 * advance by hand, while bytes travel in real time. So a test first waits in real time until the
 * network has reached a known state, then moves the clock, then waits again for the outcome.
 * DrippingServer fixes how much of a body has been sent at each step.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "platform/http/web_request.h"
#include "platform/io/files.h"
#include "support/client_test.h"
#include "support/silent_server.h"
#include "support/step_until.h"

namespace {

using namespace platform;

using hrx::test::SilentServer;

// A loopback server for one request: answers with headers that promise `length` bytes, then sends the body's bytes
// one chunk at a time when the test asks, and never more than it is asked for.
class DrippingServer {
 public:
  explicit DrippingServer(std::size_t length) : length_(length) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listen_, 1);
    // The zeroed address asks for port 0, so the system picks a free port at bind; it has to be
    // read back before Url() can name it.
    socklen_t size = sizeof address;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // accept blocks until a client connects, so it runs on its own thread and lets the constructor
    // return. The socket is already listening, so a request made before the thread reaches accept
    // waits in the queue.
    accepter_ = std::thread([this] {
      client_ = ::accept(listen_, nullptr, nullptr);
      char request[1024];
      (void)::recv(client_, request, sizeof request, 0);
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length_) + "\r\n\r\n";
      (void)::send(client_, head.data(), head.size(), MSG_NOSIGNAL);
    });
  }
  ~DrippingServer() {
    // The thread uses both sockets, so it must finish before they are closed. The join returns
    // only once a client has connected, so each server needs one request.
    if (accepter_.joinable()) accepter_.join();
    if (client_ >= 0) ::close(client_);
    ::close(listen_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/bundle.ab"; }
  void Send(std::size_t bytes) {
    // The first call waits here until client_ is set and the headers are sent, so body bytes can't
    // overtake them. Later calls find the thread already joined.
    if (accepter_.joinable()) accepter_.join();
    const std::string body(bytes, 'x');
    (void)::send(client_, body.data(), body.size(), MSG_NOSIGNAL);
  }

 private:
  std::size_t length_;
  int listen_ = -1;
  int client_ = -1;
  int port_ = 0;
  std::thread accepter_;
};

// Waits (real time) until the request has received `fraction` of its body; false when it ended instead.
bool WaitForBody(const std::shared_ptr<WebRequest>& request, float fraction) {
  // A request that ends early also stops the poll, and the second IsDone() then turns that into
  // false.
  return hrx::test::PollUntil([&] { return request->IsDone() || request->DownloadProgress() >= fraction; }) &&
         !request->IsDone();
}

void WaitReal(const std::shared_ptr<WebRequest>& request) {
  hrx::test::PollUntil([&request] { return request->IsDone(); });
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

  // The inner block destroys the server, so nothing listens on its port any more and the
  // connection is refused.
  int closedPort = 0;
  {
    SilentServer gone;
    closedPort = gone.Port();
  }
  auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/", 5);
  WaitReal(refused);
  EXPECT_EQ(refused->GetResult(), WebRequest::Result::kConnectionError);
}

TEST_F(WebRequestTest, ADownloadThatGoesSilentMidwayTimesOutWhileOneThatTricklesGoesOn) {
  DrippingServer stalled(100);
  // The 0 sets no limit on the whole download; the 30 limits the silence between bytes.
  auto silent = WebRequest::Get(stalled.Url(), 0, 30);
  stalled.Send(50);
  ASSERT_TRUE(WaitForBody(silent, 0.5f));
  // 29 s of silence stay below the limit of 30; the 2 s added later make 31 and pass it.
  Clock().AdvanceSeconds(29);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(silent->IsDone());
  Clock().AdvanceSeconds(2);
  WaitReal(silent);
  ASSERT_TRUE(silent->IsDone());
  EXPECT_EQ(silent->GetResult(), WebRequest::Result::kTimeout);
  EXPECT_NE(silent->ErrorText().find("nothing received for 30 s"), std::string::npos) << silent->ErrorText();

  // A byte every 20 s keeps a download alive for as long as it takes.
  DrippingServer slow(10);
  auto trickle = WebRequest::Get(slow.Url(), 0, 30);
  // Each byte must have arrived before the clock moves, or two steps of 20 s could count as one
  // silence of 40. Nine rounds take 180 s in all, yet no gap exceeds 20 s.
  for (std::size_t sent = 1; sent < 10; ++sent) {
    slow.Send(1);
    ASSERT_TRUE(WaitForBody(trickle, static_cast<float>(sent) / 10)) << "after " << sent << " bytes";
    Clock().AdvanceSeconds(20);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(trickle->IsDone());
  // The tenth byte completes the promised Content-Length, which lets the request succeed.
  slow.Send(1);
  WaitReal(trickle);
  EXPECT_EQ(trickle->GetResult(), WebRequest::Result::kSuccess);
  EXPECT_EQ(trickle->Text(), std::string(10, 'x'));
}

}  // namespace

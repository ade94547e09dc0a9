// The chat connection's library writes to its socket without asking the system not to signal. Once a client exists,
// a write to a connection whose other end has gone must fail with a broken pipe instead of ending the process.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/xmpp/xmpp_client.h"

namespace {

TEST(XmppClient, AWriteToADroppedConnectionFailsInsteadOfEndingTheProcess) {
  platform::xmpp::XmppClient client;
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  ::close(ends[1]);
  const char byte = 'x';
  errno = 0;
  EXPECT_EQ(::write(ends[0], &byte, 1), -1);
  EXPECT_EQ(errno, EPIPE);
  ::close(ends[0]);
}

}  // namespace

// The room server program over loopback sockets: a control session and a framed room connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "shared/MessageTypes.h"
#include "shared/PacketIO.h"
#include "tests/support/LinkServerClient.h"
#include "tests/support/ServerPort.h"
#include "tools/linkserver/LinkSocket.h"

namespace {

using rk::linkserver::FramedConnection;
using ::testing::HasSubstr;

std::unique_ptr<FramedConnection> Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<unsigned short>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FramedConnection>(fd);
}

// The next message of a type, skipping others; 0 bytes when none comes in time.
std::string Next(FramedConnection& c, std::uint32_t type) {
  std::string m;
  while (c.Receive(m, 5000) == FramedConnection::Status::Message) {
    rk::PacketReader r(m);
    if (r.U32(4) == type) return m;
  }
  return {};
}

TEST(RoomServerMainTest, ControlSessionScriptsUsersSeenByARoomConnection) {
  const int port = rk::test::ServerPort("roomserver");
  if (port == 0) GTEST_SKIP() << "no room server fixture";
  rk::test::LinkServerClient control;
  ASSERT_TRUE(control.Open(port));
  ASSERT_EQ(control.Command("CTRL"), "OK roomserver");

  auto link = Connect(port);
  ASSERT_TRUE(link);
  rk::SessionWords words;
  words.ownId = 4242;
  rk::PacketWriter login = rk::StartRequest(rk::MSG_ROOM_LOGIN, words);
  login.I32(85, 10086);
  auto bytes = login.Take();
  ASSERT_TRUE(link->Send(std::string(bytes.begin(), bytes.end())));
  const std::string reply = Next(*link, rk::MSG_ROOM_LOGIN_REPLY);
  ASSERT_EQ(reply.size(), 435u);
  EXPECT_THAT(control.Command("LIST"), HasSubstr("room_login user=4242 room=10086 password=none"));

  ASSERT_EQ(control.Command("ENTER 10086 4343 nick=脚本"), "OK");
  const std::string entered = Next(*link, rk::MSG_USER_ENTERED);
  ASSERT_FALSE(entered.empty());
  EXPECT_EQ(rk::PacketReader(entered).I32(28), 4343);
  EXPECT_EQ(control.Command("USERS 10086").rfind("OK ", 0), 0u);
  EXPECT_THAT(control.Command("USERS 10086"), HasSubstr("4242"));
  ASSERT_EQ(control.Command("LEAVE 4343"), "OK");
  ASSERT_EQ(control.Command("DROP 4242"), "OK");
  std::string m;
  FramedConnection::Status s;
  while ((s = link->Receive(m, 5000)) == FramedConnection::Status::Message) {
  }
  EXPECT_EQ(s, FramedConnection::Status::Closed);
  EXPECT_EQ(control.Command("QUIT"), "OK");
}

}  // namespace

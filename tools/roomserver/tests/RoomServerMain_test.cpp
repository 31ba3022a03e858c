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

// Talks to running room server programs over loopback, with a control session on one socket and
// framed room connections on others. A test scripts or inspects the room through control commands
// and checks the bytes that reach the framed side, field by field at fixed offsets. Next picks the
// awaited message out of the stream and drops those before it, so replies must be awaited in the
// order they arrive. A test is skipped when its server was not started.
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
  // The 5000 ms limit holds for each message, so every skipped one starts the wait again.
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
  // The login wrote no password, which the journal shows as "none".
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
  // Reads whatever was still on its way before the close. The status that ends the loop then tells
  // a closed connection from a mere timeout.
  while ((s = link->Receive(m, 5000)) == FramedConnection::Status::Message) {
  }
  EXPECT_EQ(s, FramedConnection::Status::Closed);
  EXPECT_EQ(control.Command("QUIT"), "OK");
}

// A client that logs in and then never reads: the server resets it once its sends back up, and
// keeps serving everyone else.
TEST(RoomServerMainTest, AClientThatStopsReadingIsResetAndTheOthersGoOn) {
  const int port = rk::test::ServerPort("roomserver");
  if (port == 0) GTEST_SKIP() << "no room server fixture";
  rk::test::LinkServerClient control;
  ASSERT_TRUE(control.Open(port));
  ASSERT_EQ(control.Command("CTRL"), "OK roomserver");
  auto stuck = Connect(port);
  auto other = Connect(port);
  ASSERT_TRUE(stuck && other);
  for (auto* c : {stuck.get(), other.get()}) {
    rk::SessionWords words;
    words.ownId = c == stuck.get() ? 6100 : 6101;
    // No room number is written. The chat heard below shows that such a login still ends up in
    // room 10086.
    rk::PacketWriter login = rk::StartRequest(rk::MSG_ROOM_LOGIN, words);
    auto bytes = login.Take();
    c->Send(std::string(bytes.begin(), bytes.end()));
    ASSERT_FALSE(Next(*c, rk::MSG_ROOM_LOGIN_REPLY).empty());
  }
  // Nothing is read from this connection any more, so the server's sends to it back up.
  stuck->SetPaused(true);
  ASSERT_EQ(control.Command("ENTER 10086 6102"), "OK");
  // About 60000 bytes a line fill the socket buffers quickly, yet stay under the server's limit of
  // 64 * 1024 for a control line.
  const std::string line = "CHAT 6102 0 " + std::string(60000, 'x');
  std::string m;
  bool reset = false;
  // The bound ends the test when no reset comes; it allows for 2000 * 60000 = 120 million bytes.
  for (int i = 0; i < 2000 && !reset; ++i) {
    ASSERT_EQ(control.Command(line), "OK");
    // Empties the reading client's queue without waiting. Otherwise its own buffers would fill up
    // and it could be reset as well.
    while (other->Receive(m, 0) == FramedConnection::Status::Message) {
    }
    // The server takes the user out on that connection's own thread once its receive ends, so the
    // list may show it some commands after the reset.
    reset = control.Command("USERS 10086").find("6100") == std::string::npos;
  }
  EXPECT_TRUE(reset);
  EXPECT_EQ(control.Command("CHAT 6102 0 still here"), "OK");
  bool heard = false;
  // Long lines may still be queued ahead of the one looked for.
  while (!heard && other->Receive(m, 5000) == FramedConnection::Status::Message) {
    heard = m.find("still here") != std::string::npos;
  }
  EXPECT_TRUE(heard);
  // A scripted user has no connection whose end would remove it, and the other test uses the same
  // server.
  EXPECT_EQ(control.Command("LEAVE 6102"), "OK");
}

std::string Take(rk::PacketWriter& w) {
  auto v = w.Take();
  return std::string(v.begin(), v.end());
}

// Builds a login with the room number at offset 85 and, right after its 4 bytes, a password field
// of 33 bytes at 89.
std::string LoginRequest(std::int32_t user, std::int32_t room, const char* password) {
  rk::SessionWords words;
  words.ownId = user;
  rk::PacketWriter w = rk::StartRequest(rk::MSG_ROOM_LOGIN, words);
  w.I32(85, room);
  w.FixedText(89, 33, password);
  return Take(w);
}

// Started with --rooms, --accounts, --fixture (gift.xml and seal.ini), --bot and --residents.
TEST(RoomServerMainTest, EveryOptionOfTheCommandLineTakesEffect) {
  const int port = rk::test::ServerPort("roomserverfull");
  if (port == 0) GTEST_SKIP() << "no fully configured room server fixture";
  rk::test::LinkServerClient control;
  ASSERT_TRUE(control.Open(port));
  ASSERT_EQ(control.Command("CTRL"), "OK roomserver");

  auto wrong = Connect(port);
  ASSERT_TRUE(wrong);
  // Room 300 has a password, so an empty one is refused even for user 50.
  wrong->Send(LoginRequest(50, 300, ""));
  const std::string refused = Next(*wrong, rk::MSG_ROOM_LOGIN_REPLY);
  rk::PacketReader refusal(refused);
  EXPECT_EQ(refusal.FixedText(28, 100), "房间密码错误");

  auto link = Connect(port);
  ASSERT_TRUE(link);
  link->Send(LoginRequest(50, 300, "开门"));
  const std::string reply = Next(*link, rk::MSG_ROOM_LOGIN_REPLY);
  ASSERT_EQ(reply.size(), 435u);
  rk::PacketReader r(reply);
  // Offsets are written as the start of a block plus the field's place in it: the room's block
  // starts at 131, so its name is at 135.
  EXPECT_EQ(r.FixedText(131 + 4, 50), "配置房间");
  EXPECT_EQ(r.U8(131 + 128), 0);       // temporary notices off
  EXPECT_EQ(r.I32(267 + 110), 100000);  // gold from the accounts
  EXPECT_EQ(r.U16(267 + 114), 50);
  // The user itself, the five residents and the bot; the hidden resident is listed too.
  EXPECT_EQ(control.Command("USERS 300"), "OK 50,9001,9002,9003,9004,9005,9999");

  rk::SessionWords words;
  words.ownId = 50;
  rk::PacketWriter gift = rk::StartRequest(rk::MSG_SEND_GIFT, words);
  gift.I32(28, 9003);
  gift.I32(32, 12);
  gift.I32(36, 2);
  link->Send(Take(gift));
  const std::string lineBytes = Next(*link, rk::MSG_GIFT_LINE);
  rk::PacketReader line(lineBytes);
  EXPECT_EQ(line.I32(108), 200);  // "012" at 100 gold each
  EXPECT_EQ(line.FixedText(116, 20), "玫瑰花");
  rk::PacketWriter seal = rk::StartRequest(rk::MSG_APPLY_SEAL, words);
  seal.I32(64, 9003);
  seal.I32(100, 5);
  link->Send(Take(seal));
  const std::string sealReply = Next(*link, rk::MSG_SEAL_REPLY);
  // The seal costs 500 on top of the 200 for the roses, which leaves 99300.
  EXPECT_EQ(rk::PacketReader(sealReply).I32(32), 100000 - 200 - 500);
  // Next drops what it skips, so this works because the reply comes before the stamp itself.
  // Awaited the other way round, the reply would be lost.
  const std::string applied = Next(*link, rk::MSG_SEAL_APPLIED);
  // Type and ID in one number: 3 * 1000 + 5.
  EXPECT_EQ(rk::PacketReader(applied).I32(98), 3005);
  EXPECT_THAT(control.Command("LIST"), HasSubstr("apply_seal user=50 target=9003 seal=5"));
  EXPECT_EQ(control.Command("QUIT"), "OK");
}

}  // namespace

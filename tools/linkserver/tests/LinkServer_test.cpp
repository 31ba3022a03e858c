/*
 * Drives ControlSession directly with command lines passed as strings, while an ordinary client
 * socket in the same process plays the remote end. A test starts with LISTEN, connects to the
 * returned port and sends ACCEPT, whose reply carries the connection id that later commands name.
 * Bytes written on the socket are then checked through RECV replies, and commands are checked by
 * reading the socket. The last test instead talks to a running linkserver through two control
 * clients, so it needs that server's fixture.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "socketlink/FrameCodec.h"
#include "tests/support/LinkServerClient.h"
#include "tests/support/ServerPort.h"
#include "tools/linkserver/ControlSession.h"

namespace {

using rk::linkserver::ControlSession;

// The peer side: a plain client socket on 127.0.0.1.
class Peer {
 public:
  // With nonBlocking set, connect returns at once and error() holds EINPROGRESS while the
  // handshake is still open.
  explicit Peer(int port, bool nonBlocking = false) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    // errno is saved straight after connect, since later calls may overwrite it.
    error_ = connected_ ? 0 : errno;
  }
  ~Peer() { ::close(fd_); }
  bool connected() const { return connected_; }
  int error() const { return error_; }
  int fd() const { return fd_; }
  // Expects a single send to take everything, so the socket must be blocking when bytes may exceed
  // the free buffer space. MSG_NOSIGNAL turns a vanished receiver into a failed assertion instead
  // of SIGPIPE. A failed ASSERT here leaves only Write, not the calling test.
  void Write(std::string_view bytes) { ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
  // Exactly n bytes, or fewer when the stream ends.
  std::string Read(size_t n) {
    std::string out;
    char b[4096];
    while (out.size() < n) {
      pollfd p = {fd_, POLLIN, 0};
      // The 20 seconds apply to each wait, not to the whole read. A short result can mean end of
      // stream, an error or silence.
      if (::poll(&p, 1, 20000) <= 0) break;
      // Asks for no more than is still missing, so bytes beyond n stay in the socket for the next
      // Read.
      ssize_t got = ::recv(fd_, b, std::min(sizeof b, n - out.size()), 0);
      if (got <= 0) break;
      out.append(b, size_t(got));
    }
    return out;
  }

 private:
  int fd_;
  bool connected_;
  int error_;
};

// A frame is a 4-byte header plus the body: "abc" takes 7 bytes, and an empty body gives four zero
// bytes.
std::string Frame(std::string_view body) {
  std::string f;
  rk::link::AppendFrame(f, body);
  return f;
}

// "OK 40123" gives 40123; a reply without the "OK " prefix gives -1, which the callers' port
// checks reject.
int PortOf(const std::string& reply) { return reply.rfind("OK ", 0) == 0 ? std::stoi(reply.substr(3)) : -1; }

// "-" stands for no bytes in both directions, while an empty string is refused. Byte strings that
// begin with a zero need the explicit length 3, or they would end at once.
TEST(LinkServer, HexBothWays) {
  std::string bytes;
  struct Case {
    const char* hex;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"-", true, ""},           {"00ff7F", true, std::string("\0\xff\x7f", 3)},
      {"abc", false, ""},        {"zz", false, ""},
      {"", false, ""},           {"0g", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rk::linkserver::FromHex(c.hex, bytes), c.ok) << c.hex;
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.hex;
    }
  }
  EXPECT_EQ(rk::linkserver::ToHex(std::string("\0\xff\x7f", 3)), "00ff7f");
  EXPECT_EQ(rk::linkserver::ToHex(""), "-");
}

TEST(LinkServer, ScriptsOneConnection) {
  ControlSession s;
  int port = PortOf(s.Execute("LISTEN"));
  ASSERT_GT(port, 0);
  Peer peer(port);
  ASSERT_TRUE(peer.connected());
  ASSERT_EQ(s.Execute("ACCEPT 20000"), "OK 1");

  // A frame written in pieces arrives as one message; a zero-length one too.
  std::string f = Frame("abc") + Frame("");
  // Two bytes are only half of the first header, so RECV has to time out until the other nine of
  // the 11 bytes arrive.
  peer.Write(f.substr(0, 2));
  EXPECT_EQ(s.Execute("RECV 1 50"), "ERR timeout");
  peer.Write(f.substr(2));
  EXPECT_EQ(s.Execute("RECV 1 20000"), "OK 616263");
  EXPECT_EQ(s.Execute("RECV 1 20000"), "OK -");

  EXPECT_EQ(s.Execute("SEND 1 0102"), "OK");
  EXPECT_EQ(peer.Read(6), Frame("\x01\x02"));
  // RAW adds no header, so the peer gets exactly four bytes.
  EXPECT_EQ(s.Execute("RAW 1 ffffffff"), "OK");
  EXPECT_EQ(peer.Read(4), "\xff\xff\xff\xff");

  // From here on a message goes back to the peer instead of into the RECV queue.
  EXPECT_EQ(s.Execute("ECHO 1"), "OK");
  peer.Write(Frame("ping"));
  EXPECT_EQ(peer.Read(8), Frame("ping"));

  EXPECT_EQ(s.Execute("DROP 1"), "OK");
  EXPECT_EQ(peer.Read(1), "");  // end of stream
  ::shutdown(peer.fd(), SHUT_WR);
  EXPECT_EQ(s.Execute("RECV 1 20000"), "ERR closed");
}

// The message queued before the bad header must still be delivered; only then does RECV report the
// oversize.
TEST(LinkServer, OversizeFrameFromThePeerEndsTheConnection) {
  ControlSession s;
  Peer peer(PortOf(s.Execute("LISTEN")));
  ASSERT_EQ(s.Execute("ACCEPT 20000"), "OK 1");
  // The last four bytes are a header with no body behind it: the announced length alone must end
  // the connection.
  peer.Write(Frame("ok") + std::string("\x01\x00\x10\x00", 4));
  EXPECT_EQ(s.Execute("RECV 1 20000"), "OK 6f6b");
  EXPECT_EQ(s.Execute("RECV 1 20000"), "ERR oversize");
  EXPECT_EQ(peer.Read(1), "");
}

TEST(LinkServer, PausedConnectionBacksUpThePeerUntilResumed) {
  ControlSession s;
  Peer peer(PortOf(s.Execute("LISTEN")));
  ASSERT_EQ(s.Execute("ACCEPT 20000"), "OK 1");
  ASSERT_EQ(s.Execute("PAUSE 1"), "OK");
  std::string stream;
  // 200 frames of 65,540 bytes make 13,108,000 bytes, meant to exceed what the socket buffers
  // hold. Each frame has its own fill byte, so a lost or swapped one shows up.
  for (int i = 0; i < 200; ++i) stream += Frame(std::string(65536, static_cast<char>(i)));
  // Without O_NONBLOCK the send loop would block forever, because the RESUME that frees it comes
  // later on this same thread.
  ASSERT_EQ(::fcntl(peer.fd(), F_SETFL, O_NONBLOCK), 0);
  std::size_t sent = 0;
  while (sent < stream.size()) {
    ssize_t n = ::send(peer.fd(), stream.data() + sent, stream.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ASSERT_LT(sent, stream.size()) << "nothing backed up";
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(s.Execute("RECV 1 100"), "ERR timeout");

  ASSERT_EQ(s.Execute("RESUME 1"), "OK");
  // Write needs a blocking socket again to push the whole remainder. It can finish before the
  // first RECV because the connection's own thread reads and queues the messages.
  ASSERT_EQ(::fcntl(peer.fd(), F_SETFL, 0), 0);
  // The cut may fall inside a frame, so sending continues at the exact byte where it stopped.
  peer.Write(std::string_view(stream).substr(sent));
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(s.Execute("RECV 1 20000"), "OK " + rk::linkserver::ToHex(std::string(65536, static_cast<char>(i)))) << i;
  }
}

TEST(LinkServer, FloodStreamsEmptyMessagesUntilStopped) {
  ControlSession s;
  Peer peer(PortOf(s.Execute("LISTEN")));
  ASSERT_EQ(s.Execute("ACCEPT 20000"), "OK 1");
  ASSERT_EQ(s.Execute("FLOOD 1"), "OK");
  EXPECT_EQ(s.Execute("FLOOD 1"), "ERR flooding");
  // 1 MiB is 262,144 empty frames of four bytes.
  const std::string got = peer.Read(1 << 20);
  ASSERT_EQ(got.size(), std::size_t{1} << 20);
  EXPECT_EQ(got, std::string(1 << 20, '\0'));  // empty frames, whole ones
  const std::string stopped = s.Execute("STOPFLOOD 1");
  ASSERT_EQ(stopped.rfind("OK ", 0), 0u);
  const unsigned long long sent = std::stoull(stopped.substr(3));
  // The count covers bytes sent, including those the peer has not read yet.
  EXPECT_GE(sent, got.size());
  // A multiple of 4 shows that the flood stopped between frames; half a header would garble the
  // next message.
  EXPECT_EQ(sent % 4, 0u);
  // Nothing follows the stop: a message sent now is the next thing the peer reads after the rest.
  ASSERT_EQ(s.Execute("SEND 1 6869"), "OK");
  // If 1,048,600 bytes were sent, 24 zeros remain, and with the 6-byte "hi" frame that makes 30.
  const std::string rest = peer.Read(static_cast<std::size_t>(sent) - got.size() + 6);
  EXPECT_EQ(rest, std::string(static_cast<std::size_t>(sent) - got.size(), '\0') + Frame("hi"));
}

// Nothing has been opened in this session, so well-formed commands such as "ACCEPT 10" or "PAUSE
// 1" fail too. None of the errors may end the session.
TEST(LinkServer, RefusesBadCommands) {
  ControlSession s;
  for (const char* line : {"", "FOO", "SEND 1 00", "LISTEN now", "ACCEPT x", "ACCEPT 10", "RECV 1", "RAW 1 zz",
                           "DROP -1", "PAUSE 1", "RESUME", "QUIT now", "FLOOD 1", "STOPFLOOD"}) {
    EXPECT_EQ(s.Execute(line).rfind("ERR ", 0), 0u) << line;
  }
  EXPECT_FALSE(s.Ended());
  EXPECT_EQ(s.Execute("QUIT"), "OK");
  EXPECT_TRUE(s.Ended());
}

TEST(LinkServer, StalledPortNeitherTakesNorRefuses) {
  ControlSession s;
  int stalled = PortOf(s.Execute("STALL"));
  ASSERT_GT(stalled, 0);
  Peer hanging(stalled, true);
  ASSERT_FALSE(hanging.connected());
  ASSERT_EQ(hanging.error(), EINPROGRESS);
  pollfd p = {hanging.fd(), POLLOUT, 0};
  // Success or refusal would both wake poll, so 0 after 300 ms means the attempt is still pending.
  EXPECT_EQ(::poll(&p, 1, 300), 0);

  Peer refused(PortOf(s.Execute("CLOSEDPORT")));
  EXPECT_FALSE(refused.connected());
  EXPECT_EQ(refused.error(), ECONNREFUSED);
}

TEST(LinkServer, ServerGivesEachControlSessionItsOwnPort) {
  int control = rk::test::ServerPort("linkserver");
  ASSERT_GT(control, 0) << "needs the linkserver fixture";
  rk::test::LinkServerClient a, b;
  ASSERT_TRUE(a.Open(control));
  ASSERT_TRUE(b.Open(control));
  int pa = a.Listen(), pb = b.Listen();
  ASSERT_GT(pa, 0);
  ASSERT_GT(pb, 0);
  EXPECT_NE(pa, pb);

  Peer peer(pa);
  int id = a.Accept(20000);
  ASSERT_GT(id, 0);
  // The peer connected to the first session's port, so the second one must see nobody.
  EXPECT_EQ(b.Accept(50), -1);
  // 70,000 bytes exceed the server's 65,536-byte receive buffer, so the command must be pieced
  // together from several reads.
  ASSERT_TRUE(a.Send(id, std::string(70000, 'z')));
  EXPECT_EQ(peer.Read(70004), Frame(std::string(70000, 'z')));
  peer.Write(Frame(std::string("\0x", 2)));
  std::string m;
  ASSERT_TRUE(a.Recv(id, 20000, m));
  EXPECT_EQ(m, std::string("\0x", 2));
  std::string status;
  // The only message has been taken, so this wait must run out and say why.
  EXPECT_FALSE(a.Recv(id, 50, m, &status));
  EXPECT_EQ(status, "timeout");
}

}  // namespace

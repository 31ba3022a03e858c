// The hall server over real loopback sockets, and the client's hall session against it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

#include "client/HallSession.h"
#include "client/tests/MemoryFiles.h"
#include "shared/Md5.h"
#include "shared/PacketIO.h"
#include "tests/support/LinkServerClient.h"
#include "tests/support/ServerPort.h"
#include "tools/hallserver/HallLogic.h"
#include "tools/linkserver/LinkSocket.h"

namespace {

using namespace rk::hall;
using rk::linkserver::FramedConnection;

// Gives back a connected blocking descriptor that the caller owns, or -1 with the socket already
// closed. The port comes in host order and is swapped here.
int ConnectTo(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<unsigned short>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The tests share one running server, steered over a separate control connection. SetUp empties
// its log and TearDown puts its settings back, so no test depends on which one ran before it. A
// setting changed by a new test needs its reset in TearDown too.
class HallServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port = rk::test::ServerPort("hallserver");
    // Port 0 means no server was started, so the test is skipped. GoogleTest still runs TearDown
    // after a skip, which is why TearDown tests the port again.
    if (port == 0) GTEST_SKIP() << "no hall server fixture";
    ASSERT_TRUE(control.Open(port));
    ASSERT_EQ(control.Command("CTRL"), "OK hallserver");
    // The tests read the log back with LIST, and one compares it whole, so entries left by an
    // earlier test would break it.
    ASSERT_EQ(control.Command("CLEAR"), "OK");
  }
  void TearDown() override {
    // The fixture's server is shared: back to its start-up settings.
    if (port == 0) return;
    control.Command("VERSION 0x04000001");
    control.Command("REFUSE");
    control.Command("SILENT 0");
    control.Command("HANGUP 0");
    control.Command("ROOMS 127.0.0.1,9000 localhost,8000");
  }
  // A failed connect is recorded with EXPECT, because ASSERT cannot be used in a function that
  // returns a value. The null result then lets the caller stop with its own ASSERT.
  std::unique_ptr<FramedConnection> Link() {
    int fd = ConnectTo(port);
    EXPECT_GE(fd, 0);
    return fd < 0 ? nullptr : std::make_unique<FramedConnection>(fd);
  }
  // Timeout, closed and oversize all become an empty string, so callers cannot tell them apart.
  // The parsing tests expect text here, the silence test expects none.
  static std::string Reply(FramedConnection& c, int ms = 5000) {
    std::string m;
    return c.Receive(m, ms) == FramedConnection::Status::Message ? m : std::string();
  }
  // The MAC text is fixed because the LIST check below looks for exactly this value.
  static std::string Login(std::string account, std::string password) {
    LoginRequest r;
    r.account = std::move(account);
    r.password = std::move(password);
    r.macText = "00-11-22-33-44-55";
    return BuildHallLogin(r);
  }

  int port = 0;
  rk::test::LinkServerClient control;
};

TEST_F(HallServerTest, VersionReplyCarriesTheRequiredVersion) {
  auto link = Link();
  ASSERT_TRUE(link);
  // The address has its first octet in the lowest byte: 0x0100007F reads as 7F, 00, 00, 01, which
  // the log prints as 127.0.0.1.
  link->Send(BuildVersionCheck(0x0100007F, 7400, "12345"));
  VersionReply v;
  ASSERT_TRUE(ParseVersionReply(Reply(*link), v));
  EXPECT_EQ(v.requiredVersion, 0x04000001u);
  ASSERT_EQ(control.Command("VERSION 0x04000002"), "OK");
  // The same link asks again, which shows that a changed version reaches connections that were
  // already open.
  link->Send(BuildVersionCheck(0x0100007F, 7400, "12345"));
  ASSERT_TRUE(ParseVersionReply(Reply(*link), v));
  EXPECT_EQ(v.requiredVersion, 0x04000002u);
  // The whole log is compared: both requests, in order, joined by a semicolon and with nothing
  // else between them.
  EXPECT_EQ(control.Command("LIST"),
            "OK version user=12345 address=127.0.0.1 port=7400;version user=12345 address=127.0.0.1 port=7400");
}

// All four logins go over one link, so the test also shows that the link still answers after a
// login has gone through. The wrong password and the unknown account must give the same error
// text.
TEST_F(HallServerTest, LoginsFromTheAccountsFile) {
  auto link = Link();
  ASSERT_TRUE(link);
  struct Case {
    const char* account;
    const char* password;
    std::int32_t userId;  // 0: refused
    const char* nick;
  } cases[] = {
      {"12345", "secret", 12345, "tester"},
      {" alice ", "wonder", 20001, "爱丽丝"},
      {"alice", "wrong", 0, ""},
      {"99999", "secret", 0, ""},
  };
  for (const auto& c : cases) {
    link->Send(Login(c.account, c.password));
    LoginReply r;
    ASSERT_TRUE(ParseLoginReply(Reply(*link), r)) << c.account;
    EXPECT_EQ(r.refused, c.userId == 0) << c.account;
    if (c.userId == 0) {
      EXPECT_EQ(r.error, std::string(rk::hallserver::kBadLogin)) << c.account;
      continue;
    }
    // The room entries follow the order of the ROOMS setting that TearDown restores, and the slot
    // after the last configured room is empty.
    EXPECT_EQ(r.userId, c.userId);
    EXPECT_EQ(r.nick, c.nick);
    EXPECT_EQ(r.preferredPort, 8000);
    EXPECT_EQ(r.entries[0], "127.0.0.1,9000");
    EXPECT_EQ(r.entries[1], "localhost,8000");
    EXPECT_EQ(r.entries[2], "");
  }
  // An account made of digits is logged as a user id with an empty name (byname=0), any other as a
  // name with user 0 (byname=1). The spaces around alice are gone by the time the name is logged.
  const std::string list = control.Command("LIST");
  EXPECT_NE(list.find("login byname=0 user=12345 name= md5=" + rk::Md5::HexOf("secret") +
                      " password=secret mac=00-11-22-33-44-55"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("login byname=1 user=0 name=alice"), std::string::npos) << list;
}

TEST_F(HallServerTest, ControlChangesRefusalRoomsAndSilence) {
  auto link = Link();
  ASSERT_TRUE(link);
  ASSERT_EQ(control.Command("REFUSE 服务器维护中"), "OK");
  link->Send(Login("12345", "secret"));
  LoginReply r;
  ASSERT_TRUE(ParseLoginReply(Reply(*link), r));
  EXPECT_EQ(r.error, "服务器维护中");

  // REFUSE without a text lifts the refusal, so the next login is judged on its account again.
  ASSERT_EQ(control.Command("REFUSE"), "OK");
  std::string twenty = "ROOMS";
  for (int i = 0; i < 20; ++i) twenty += " 10.0.0." + std::to_string(i + 1) + ",9000";
  ASSERT_EQ(control.Command(twenty), "OK");
  EXPECT_EQ(control.Command(twenty + " 10.0.0.99,1"), "ERR at most 20 rooms");
  link->Send(Login("12345", "secret"));
  ASSERT_TRUE(ParseLoginReply(Reply(*link), r));
  EXPECT_FALSE(r.refused);
  EXPECT_EQ(r.entries[19], "10.0.0.20,9000");

  ASSERT_EQ(control.Command("SILENT 1"), "OK");
  link->Send(BuildVersionCheck(0, 1, "1"));
  // The wait is short because no reply is expected and the full time always passes when the server
  // stays silent.
  EXPECT_EQ(Reply(*link, 300), "");
  EXPECT_EQ(control.Command("VERSION nope"), "ERR bad version");
  EXPECT_EQ(control.Command("BOGUS"), "ERR unknown command");
}

// The hall session's link over a real socket: connects at once and reports on the next Pump.
class SocketLink : public IHallLink {
 public:
  bool Connect(const std::string& host, std::uint16_t port) override {
    // The old connection goes first, so a failed attempt cannot leave the session sending to the
    // previous server.
    connection_.reset();
    std::uint32_t address = 0;
    int fd = ParseDottedIpv4(host, address) && address == 0x0100007F ? ConnectTo(port) : -1;
    if (fd >= 0) connection_ = std::make_unique<FramedConnection>(fd);
    pendingResult_ = fd >= 0 ? 0 : 10061;
    // The outcome is kept for Pump, so the session gets OnConnect after its own Connect call has
    // returned. The result is true even for a failed attempt, since the failure travels in
    // pendingResult_.
    pending_ = true;
    return true;
  }
  bool Send(std::string_view m) override { return connection_ && connection_->Send(m); }
  // Delivers the connect report and then messages until done() holds (or 5 s pass quietly).
  template <class Done>
  void Pump(HallSession& session, Done done) {
    while (!done()) {
      if (pending_) {
        // Cleared before the callback, because the session may call Connect from inside OnConnect
        // to try its next server, and that sets the flag again.
        pending_ = false;
        session.OnConnect(pendingResult_);
        continue;
      }
      std::string m;
      // With no link and no report waiting nothing more can happen, so the pump gives up and the
      // test's own checks fail.
      if (!connection_) return;
      const auto status = connection_->Receive(m, 5000);
      if (status == FramedConnection::Status::Closed || status == FramedConnection::Status::Oversize) {
        // Dropped before the callback, so that a new connection made inside OnLinkLost is not
        // thrown away.
        connection_.reset();
        session.OnLinkLost();
        continue;
      }
      if (status != FramedConnection::Status::Message) return;
      session.OnReceive(m);
    }
  }

 private:
  std::unique_ptr<FramedConnection> connection_;
  bool pending_ = false;
  std::int32_t pendingResult_ = 0;
};

// Notes each outcome as text in call order, so a test can compare the whole sequence and catch an
// unexpected extra call.
struct Form : IHallLoginForm {
  std::string account, password;
  std::vector<std::string> events;
  std::string AccountText() override { return account; }
  std::string PasswordText() override { return password; }
  void ShowError(const std::string& t) override { events.push_back("error " + t); }
  void LoginAccepted() override { events.push_back("accepted"); }
  void AlreadyLoggedIn() override { events.push_back("duplicate"); }
  void UpdateNeeded() override { events.push_back("update needed"); }
  // Declining the update leads to the branch in which the session closes the hall, which the
  // mismatch test counts in View::closed.
  bool AskUpdate() override { return false; }
  void ShowUpdate() override {}
};
// Reports the mutex as newly created for every account, so the duplicate login path is not taken.
struct Mutex : IUserMutex {
  Result Acquire(const std::string&) override { return Result::Created; }
  void Release() override {}
};
struct View : IHallView {
  std::vector<HallLoginView> logins;
  int closed = 0;
  void LoggedIn(const HallLoginView& v) override { logins.push_back(v); }
  void CloseHall() override { ++closed; }
};

TEST_F(HallServerTest, HallSessionLogsInAfterAFailoverAndMeetsAMismatch) {
  rk::testing::MemoryFiles files;
  // The first server has nothing listening; the second is the hall server.
  files.files["C:\\App\\loginsl.dat"] = "[server]\r\nServerCount=2\r\nServer1=10.255.255.1\r\nServer2=127.0.0.1\r\n"
                                        "ServerPort=" + std::to_string(port) + "\r\n";
  SocketLink link;
  Form form;
  Mutex mutex;
  View view;
  form.account = "alice";
  form.password = "wonder";
  // The seams hold plain pointers to the locals above. Those are declared before the sessions and
  // so outlive them.
  HallSeams seams;
  seams.link = &link;
  seams.resolve = [](const std::string& h) -> std::uint32_t { return h == "localhost" ? 0x0100007F : 0; };
  seams.mutex = &mutex;
  seams.form = &form;
  seams.view = &view;
  seams.files = &files;
  HallConfig config;
  config.programDir = "C:\\App\\";
  // Packs to one byte per part, 0x04000001, which equals the version the server requires at
  // start-up.
  config.ownVersion = PackVersion("4.0.0.1");
  HallSession session(config, seams);
  ASSERT_TRUE(session.LoadServers());
  session.ConnectHallServer(1);
  // Any form event also ends the pump, so an unexpected error fails the check below at once
  // instead of after a wait.
  link.Pump(session, [&] { return session.state() == HallSession::State::LoggedIn || !form.events.empty(); });
  // A single "accepted" shows that the failed first server raised no error on the form.
  ASSERT_EQ(form.events, (std::vector<std::string>{"accepted"}));
  ASSERT_EQ(view.logins.size(), 1u);
  EXPECT_EQ(view.logins[0].userId, 20001);
  EXPECT_EQ(view.logins[0].caption, "大厅(爱丽丝)");
  EXPECT_EQ(view.logins[0].userConfigPath, "C:\\App\\Users\\alice\\Config.dat");
  // Only the two filled entries become room servers.
  ASSERT_EQ(view.logins[0].roomServers.size(), 2u);
  EXPECT_EQ(view.logins[0].roomServers[0].port, 8000);  // localhost on the preferred port first
  EXPECT_EQ(view.logins[0].roomServers[1].port, 9000);

  ASSERT_EQ(control.Command("VERSION 0x04000002"), "OK");
  HallSession other(config, seams);
  other.LoadServers();
  form.events.clear();
  other.ConnectHallServer(1);
  // The view's counter is not reset between sessions. It is still 0 here because the first session
  // did not close the hall.
  link.Pump(other, [&] { return view.closed > 0 || !form.events.empty(); });
  EXPECT_EQ(view.closed, 1);
  EXPECT_EQ(form.events, (std::vector<std::string>{"update needed"}));

  // A server that hangs up instead of answering gives the login form back with the error.
  ASSERT_EQ(control.Command("HANGUP 1"), "OK");
  HallSession third(config, seams);
  third.LoadServers();
  form.events.clear();
  third.ConnectHallServer(1);
  link.Pump(third, [&] { return !form.events.empty(); });
  EXPECT_EQ(form.events, (std::vector<std::string>{"error 与服务器连接超时！请检查网络状况！"}));
  EXPECT_EQ(third.state(), HallSession::State::Idle);
}

}  // namespace

/*
 * Runs the hall login from server list to logged-in view against fakes for the socket, mutex,
 * form, view, clock and host. The order is fixed: LoadServers, ConnectHallServer, a connect report
 * through OnConnect, the version reply, then the login reply through OnReceive. The tests play the
 * network by calling these handlers themselves and then look at what the fakes recorded. Failures
 * move on to the next server or end in one message on the form with the session back in Idle.
 */
#include "client/HallSession.h"

#include <gtest/gtest.h>

#include "client/tests/MemoryFiles.h"
#include "shared/Md5.h"
#include "shared/PacketIO.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace rk::hall;

// The trailing backslash is needed because file names are appended directly.
constexpr const char* kDir = "C:\\App\\";

// Connect only reports whether an attempt could start; its outcome comes later, when a test calls
// OnConnect. Both calls are recorded in order.
struct FakeLink : IHallLink {
  std::vector<std::string> connects;  // "host:port"
  std::vector<std::string> sent;
  bool refuseConnect = false;
  bool Connect(const std::string& host, std::uint16_t port) override {
    connects.push_back(host + ":" + std::to_string(port));
    return !refuseConnect;
  }
  bool Send(std::string_view m) override {
    // The message is copied into a string, since a view may not outlive the call.
    sent.emplace_back(m);
    return true;
  }
};

// A test sets next to choose the outcome of Acquire. Names and releases share one list, so their
// order is checked too.
struct FakeMutex : IUserMutex {
  Result next = Result::Created;
  std::vector<std::string> events;
  Result Acquire(const std::string& name) override {
    events.push_back("acquire " + name);
    return next;
  }
  void Release() override { events.push_back("release"); }
};

// All notices go into one list, so a test that compares it proves both their order and that
// nothing else was shown. The yes field is the answer to the update question.
struct FakeForm : IHallLoginForm {
  std::string account = "12345", password = "pw";
  bool yes = false;
  std::vector<std::string> events;
  std::string AccountText() override { return account; }
  std::string PasswordText() override { return password; }
  void ShowError(const std::string& text) override { events.push_back("error " + text); }
  void LoginAccepted() override { events.push_back("accepted"); }
  void AlreadyLoggedIn() override { events.push_back("duplicate"); }
  void UpdateNeeded() override { events.push_back("update needed"); }
  bool AskUpdate() override {
    events.push_back("ask");
    return yes;
  }
  void ShowUpdate() override { events.push_back("show update"); }
};

// Keeps each login view whole and counts closings, so a second login or a second close would be
// noticed.
struct FakeView : IHallView {
  std::vector<HallLoginView> logins;
  int closed = 0;
  void LoggedIn(const HallLoginView& v) override { logins.push_back(v); }
  void CloseHall() override { ++closed; }
};

// The tick is constant so that the login message can be compared byte for byte with one built from
// 4242.
struct FakeClock : rk::IClock {
  std::uint32_t TickCount() override { return 4242; }
  rk::LocalTime Now() override { return {}; }
};

// The fixed MAC text ends up in the login message and is compared there.
struct FakeHost : rk::IHostFacts {
  std::string MacAddressText() override { return "AA-BB-CC-DD-EE-FF"; }
  bool HasVideoCaptureDevice() override { return false; }
};

// The defaulted value at 18 is what versionReplyValue returns later; the version at 26 is compared
// with the session's own.
std::string VersionReplyBytes(std::uint32_t required, std::uint32_t value = 99) {
  rk::PacketWriter w(30);
  w.U32(0, kPacketMagic);
  w.U32(4, MSG_VERSION_REPLY);
  w.U32(18, value);
  w.U32(26, required);
  return std::string(reinterpret_cast<const char*>(w.data()), w.size());
}

// An empty error makes this a successful login. By default the preferred port is 8000, held by the
// second entry, so a login also shows the reordering.
std::string LoginReplyBytes(std::string_view error, std::uint16_t preferred = 8000,
                            std::vector<std::string> entries = {"10.0.0.1,9000", "10.0.0.2,8000"}) {
  rk::PacketWriter w(kLoginReplySize);
  w.U32(0, kPacketMagic);
  w.U32(4, MSG_HALL_LOGIN_REPLY);
  w.I32(20, 12345);
  w.FixedText(24, 151, error);
  w.FixedText(176, 31, "nick");
  w.I16(208, 3);
  w.U32(212, 11);
  w.U32(216, 22);
  w.U16(226, preferred);
  for (std::size_t i = 0; i < entries.size(); ++i) w.FixedText(228 + i * 21, 20, entries[i]);
  return std::string(reinterpret_cast<const char*>(w.data()), w.size());
}

class HallSessionTest : public ::testing::Test {
 protected:
  HallSessionTest() {
    // Server2 is a name the resolver doesn't know and Server3 one it does, so two of the three
    // remain.
    files.files[std::string(kDir) + "loginsl.dat"] =
        "[server]\r\nServerCount=3\r\nServerPort=7500\r\nServer1=10.1.1.1\r\nServer2=nowhere\r\nServer3=hall.example\r\n";
  }
  // Each call builds a new session and loads the servers from the file as it stands at that
  // moment, so a test must change the file first. The fakes and their recorded events carry over.
  // Without a link the session gets a null pointer.
  HallSession& Session(bool withLink = true) {
    HallSeams s;
    s.link = withLink ? &link : nullptr;
    s.resolve = [](const std::string& host) -> std::uint32_t { return host == "hall.example" ? 0x0302010A : 0; };
    s.mutex = &mutex;
    s.form = &form;
    s.view = &view;
    s.clock = &clock;
    s.files = &files;
    s.host = &host;
    HallConfig c;
    c.programDir = kDir;
    c.mutexPrefix = "http://x/";
    c.hallPagePattern = "hallpage.html?uid=%s&pass=%s";
    c.ownVersion = 0x04000001;
    session = std::make_unique<HallSession>(c, s);
    session->LoadServers();
    return *session;
  }
  // Takes a new session up to the point where it waits for the login reply. A failed ASSERT here
  // leaves only this helper, not the calling test.
  void ToLoginSent() {
    Session().ConnectHallServer(1);
    session->OnConnect(0);
    session->OnReceive(VersionReplyBytes(0x04000001));
    ASSERT_EQ(session->state(), HallSession::State::LoginSent);
  }

  FakeLink link;
  FakeMutex mutex;
  FakeForm form;
  FakeView view;
  FakeClock clock;
  FakeHost host;
  rk::testing::MemoryFiles files;
  // Declared after the fakes because members are destroyed in reverse order: the session goes
  // first, while what it points to still exists.
  std::unique_ptr<HallSession> session;
};

TEST_F(HallSessionTest, ServerListSkipsUnresolvedNamesAndKeepsFileOrder) {
  HallSession& s = Session();
  // The resolved name is kept as its dotted address, in third-entry order after the literal one.
  EXPECT_EQ(s.servers(), (std::vector<std::string>{"10.1.1.1", "10.1.2.3"}));
  EXPECT_EQ(s.port(), 7500);

  files.files[std::string(kDir) + "loginsl.dat"] = "[server]\r\nServerCount=1\r\nServer1=10.0.0.9\r\n";
  EXPECT_EQ(Session().port(), kDefaultHallPort);

  rk::test::LogCapture log;
  // A count this large must not be taken at its word: one server is loaded and the log mentions
  // the count.
  files.files[std::string(kDir) + "loginsl.dat"] = "[server]\r\nServerCount=2147483647\r\nServer1=10.0.0.9\r\n";
  EXPECT_EQ(Session().servers().size(), 1u);
  EXPECT_TRUE(log.Contains("ServerCount"));
}

TEST_F(HallSessionTest, DebugRoomFile) {
  std::string ip = "x", room = "y";
  // Without the file the call returns false and leaves both texts as they were.
  EXPECT_FALSE(LoadDebugRoom(files, kDir, ip, room));
  EXPECT_EQ(ip, "x");
  // The file's mere presence is enough: an empty one succeeds and gives default values.
  files.files[std::string(kDir) + "loginRoomIP.ini"] = "";
  ASSERT_TRUE(LoadDebugRoom(files, kDir, ip, room));
  EXPECT_EQ(ip, "127.0.0.1");
  EXPECT_EQ(room, "1002");
  files.files[std::string(kDir) + "loginRoomIP.ini"] = "[room]\r\nip=10.9.9.9\r\nroomid=77\r\n";
  ASSERT_TRUE(LoadDebugRoom(files, kDir, ip, room));
  EXPECT_EQ(ip, "10.9.9.9");
  EXPECT_EQ(room, "77");
}

TEST_F(HallSessionTest, FailoverThenVersionCheckToTheServerThatAnswered) {
  HallSession& s = Session();
  s.ConnectHallServer(1);
  // A nonzero code means the attempt failed, and the session goes straight to the next server
  // without telling the form.
  s.OnConnect(10061);
  ASSERT_EQ(link.connects, (std::vector<std::string>{"10.1.1.1:7500", "10.1.2.3:7500"}));
  s.OnConnect(0);
  ASSERT_EQ(link.sent.size(), 1u);
  // The check carries the address of the second server, the one that answered, not of the first
  // one tried.
  EXPECT_EQ(link.sent[0], BuildVersionCheck(0x0302010A, 7500, "12345"));
  EXPECT_EQ(s.state(), HallSession::State::VersionSent);
  EXPECT_TRUE(form.events.empty());
}

TEST_F(HallSessionTest, ConnectFailuresAndEmptyLists) {
  struct Case {
    const char* name;
    const char* loginsl;  // nullptr: no file
    bool withLink;
    bool refuseConnect;
    // Number of failure reports to feed in. It is 2 for two servers that start connecting, and 0
    // where no attempt gets under way.
    int connectErrors;
    std::string expected;
  } cases[] = {
      {"all failing", "[server]\r\nServerCount=2\r\nServer1=1.1.1.1\r\nServer2=2.2.2.2\r\n", true, false, 2,
       "error 与服务器连接超时！请检查网络状况！"},
      {"connect cannot start", "[server]\r\nServerCount=1\r\nServer1=1.1.1.1\r\n", true, true, 0,
       "error 与服务器连接超时！请检查网络状况！"},
      {"empty list", "[server]\r\nServerCount=0\r\n", true, false, 0, "error 无法获取到登录服务器IP，请检查网络状况！"},
      {"broken file", nullptr, true, false, 0, "error 安装文件被损坏，请重新下载安装！"},
      {"no socket library", "[server]\r\nServerCount=1\r\nServer1=1.1.1.1\r\n", false, false, 0,
       "error 安装文件被损坏，请重新下载安装！"},
  };
  for (const auto& c : cases) {
    form.events.clear();
    link.connects.clear();
    link.refuseConnect = c.refuseConnect;
    if (c.loginsl) files.files[std::string(kDir) + "loginsl.dat"] = c.loginsl;
    else files.files.erase(std::string(kDir) + "loginsl.dat");
    // The session must be built after the file and the link flag are set, as it reads the list
    // right away.
    HallSession& s = Session(c.withLink);
    s.ConnectHallServer(1);
    for (int i = 0; i < c.connectErrors; ++i) s.OnConnect(1);
    // The whole list is compared, so two failing servers still lead to a single message.
    EXPECT_EQ(form.events, (std::vector<std::string>{c.expected})) << c.name;
    EXPECT_EQ(s.state(), HallSession::State::Idle) << c.name;
    // A late error report with nothing left to try reports nothing more.
    s.OnConnect(1);
    EXPECT_EQ(form.events.size(), 1u) << c.name;
  }
}

TEST_F(HallSessionTest, RemovedServersStayRemovedAndAnEmptyListReloads) {
  files.files[std::string(kDir) + "loginsl.dat"] = "[server]\r\nServerCount=2\r\nServer1=1.1.1.1\r\nServer2=2.2.2.2\r\n";
  HallSession& s = Session();
  s.ConnectHallServer(1);
  s.OnConnect(1);
  // A failed server is taken out of the list, not just skipped for this attempt.
  ASSERT_EQ(s.servers(), (std::vector<std::string>{"2.2.2.2"}));
  s.OnConnect(0);
  s.OnReceive(VersionReplyBytes(0x04000001));
  // The refusal brings the session back to Idle, from where the user can try again.
  s.OnReceive(LoginReplyBytes("no"));
  s.ConnectHallServer(1);  // the retry goes to the server that answered
  EXPECT_EQ(link.connects.back(), "2.2.2.2:7400");
  s.OnConnect(1);  // the list is empty now: the next login reloads it
  s.ConnectHallServer(1);
  EXPECT_EQ(link.connects.back(), "1.1.1.1:7400");
}

TEST_F(HallSessionTest, VersionRepliesAndTheUpdateQuestion) {
  struct Case {
    const char* name;
    std::int16_t flag;
    std::uint32_t required;
    bool yes;
    std::vector<std::string> formEvents;
    // 2 means version check and login, 1 means that the login was held back.
    std::size_t sent;  // messages on the link (version check included)
    int closed;
  } cases[] = {
      {"same version", 1, 0x04000001, false, {}, 2, 0},
      {"flag 0", 0, 0x05000000, false, {}, 1, 0},
      {"mismatch, No", 1, 0x04000002, false, {"update needed", "ask"}, 1, 1},
      {"mismatch, Yes", 1, 0x04000002, true, {"update needed", "ask", "show update"}, 1, 1},
  };
  for (const auto& c : cases) {
    link.sent.clear();
    form.events.clear();
    view.closed = 0;
    form.yes = c.yes;
    HallSession& s = Session();
    s.ConnectHallServer(c.flag);
    s.OnConnect(0);
    s.OnReceive(VersionReplyBytes(c.required, 1234));
    EXPECT_EQ(s.versionReplyValue(), 1234u) << c.name;
    EXPECT_EQ(form.events, c.formEvents) << c.name;
    EXPECT_EQ(link.sent.size(), c.sent) << c.name;
    EXPECT_EQ(view.closed, c.closed) << c.name;
  }
  // The login carries the account, the password, the tick and the MAC text.
  form.events.clear();
  link.sent.clear();
  form.account = " alice ";
  Session().ConnectHallServer(1);
  session->OnConnect(0);
  session->OnReceive(VersionReplyBytes(0x04000001));
  session->OnReceive(VersionReplyBytes(0x04000001));  // a repeated reply sends nothing more
  ASSERT_EQ(link.sent.size(), 2u);
  // The account is passed with its spaces, since BuildHallLogin does the trimming.
  LoginRequest r{" alice ", "pw", "AA-BB-CC-DD-EE-FF", 4242};
  EXPECT_EQ(link.sent[1], BuildHallLogin(r));
}

TEST_F(HallSessionTest, RefusalChangesNothingButTheVersionValue) {
  ToLoginSent();
  session->OnReceive(LoginReplyBytes("帐号不存在"));
  EXPECT_EQ(form.events, (std::vector<std::string>{"error 帐号不存在"}));
  EXPECT_TRUE(view.logins.empty());
  EXPECT_TRUE(mutex.events.empty());
  // The version reply had set this to 99; the refusal puts it back to 0.
  EXPECT_EQ(session->versionReplyValue(), 0u);
  EXPECT_EQ(session->state(), HallSession::State::Idle);
}

TEST_F(HallSessionTest, SuccessfulLogin) {
  // Spaces typed around the account must not reach the mutex name, the page address or the
  // configuration path checked below.
  form.account = " 12345 ";
  ToLoginSent();
  session->OnReceive(LoginReplyBytes(""));
  EXPECT_EQ(mutex.events, (std::vector<std::string>{"acquire Hallhttp://x/12345"}));
  EXPECT_EQ(form.events, (std::vector<std::string>{"accepted"}));
  ASSERT_EQ(view.logins.size(), 1u);
  const HallLoginView& v = view.logins[0];
  EXPECT_EQ(v.userId, 12345);
  EXPECT_EQ(v.caption, "大厅(nick)");
  EXPECT_EQ(v.nameLabel, "nick(12345)");
  // The two %s of the page pattern take the id and then the MD5 of the password as hex.
  EXPECT_EQ(v.hallPage, "hallpage.html?uid=12345&pass=" + rk::Md5::HexOf("pw"));
  EXPECT_EQ(v.userConfigPath, "C:\\App\\Users\\12345\\Config.dat");
  EXPECT_EQ(v.face, 3);
  EXPECT_EQ(v.points, 11u);
  EXPECT_EQ(v.gold, 22u);
  ASSERT_EQ(v.roomServers.size(), 2u);
  // The entry on port 8000 was second in the reply and comes first here because that port is
  // preferred.
  EXPECT_EQ(v.roomServers[0].port, 8000);
  EXPECT_TRUE(session->loggedIn());
  session->OnReceive(LoginReplyBytes(""));  // a second reply is not a second login
  EXPECT_EQ(view.logins.size(), 1u);
}

TEST_F(HallSessionTest, DuplicateOrFailedMutexReleasesAndReportsButTheHallFillsIn) {
  // Both outcomes are handled alike, with a release after the acquire and "duplicate" in place of
  // "accepted". Only Failed is logged, which the last check tells apart.
  for (auto result : {IUserMutex::Result::Existed, IUserMutex::Result::Failed}) {
    rk::test::LogCapture log;
    mutex.events.clear();
    form.events.clear();
    view.logins.clear();
    mutex.next = result;
    ToLoginSent();
    session->OnReceive(LoginReplyBytes(""));
    EXPECT_EQ(mutex.events, (std::vector<std::string>{"acquire Hallhttp://x/12345", "release"}));
    EXPECT_EQ(form.events, (std::vector<std::string>{"duplicate"}));
    EXPECT_EQ(view.logins.size(), 1u);
    EXPECT_EQ(log.Contains("mutex"), result == IUserMutex::Result::Failed);
  }
}

TEST_F(HallSessionTest, ALostConnectionWhileWaitingGivesTheFormBack) {
  Session().ConnectHallServer(1);
  // What a lost link means depends on the state: ignored while connecting, an error and Idle while
  // waiting for either reply, and ignored once logged in.
  session->OnLinkLost();  // still connecting: the connect report follows
  EXPECT_TRUE(form.events.empty());
  session->OnConnect(0);
  session->OnLinkLost();
  EXPECT_EQ(form.events, (std::vector<std::string>{"error 与服务器连接超时！请检查网络状况！"}));
  EXPECT_EQ(session->state(), HallSession::State::Idle);

  form.events.clear();
  ToLoginSent();
  session->OnLinkLost();
  EXPECT_EQ(form.events, (std::vector<std::string>{"error 与服务器连接超时！请检查网络状况！"}));

  form.events.clear();
  ToLoginSent();
  session->OnReceive(LoginReplyBytes(""));
  // Drops the "accepted" notice, so that anything found afterwards comes from the lost link.
  form.events.clear();
  session->OnLinkLost();  // logged in: nothing
  EXPECT_TRUE(form.events.empty());
  EXPECT_TRUE(session->loggedIn());
}

TEST_F(HallSessionTest, OddMessagesAreIgnored) {
  rk::test::LogCapture log;
  ToLoginSent();
  session->OnReceive("");
  session->OnReceive(std::string(7, 'x'));
  session->OnReceive(VersionReplyBytes(0x04000001).substr(0, 29));
  session->OnReceive(LoginReplyBytes("").substr(0, 647));
  std::string other = LoginReplyBytes("");
  // Byte 4 is the low byte of the message type, so this is a reply of full length with a different
  // type.
  other[4] = 0x30;
  session->OnReceive(other);
  // None of the five messages moves the session, which goes on waiting for a proper login reply.
  EXPECT_EQ(session->state(), HallSession::State::LoginSent);
  EXPECT_TRUE(form.events.empty());
  EXPECT_EQ(log.Lines().size(), 4u);
}

}  // namespace

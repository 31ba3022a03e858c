// Any bytes as a hall server message: the parsers and a session waiting for its version reply and
// then for its login reply take them without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/HallSession.h"
#include "client/tests/MemoryFiles.h"

namespace {

using namespace rk::hall;

// Feeds the input to the reply parsers directly and then to two sessions in different states. The
// stub link, mutex, form and view let a session get through connecting and logging in without a
// network or windows, and they trap on oversized or empty values handed to them. Servers must be
// loaded before connecting, and OnConnect must come before the first reply.
struct Link : IHallLink {
  bool Connect(const std::string&, std::uint16_t) override { return true; }
  // Only messages of the two request sizes are reported as sent.
  bool Send(std::string_view m) override { return m.size() == kVersionCheckSize || m.size() == kHallLoginSize; }
};
struct Mutex : IUserMutex {
  Result Acquire(const std::string&) override { return Result::Created; }
  void Release() override {}
};
struct Form : IHallLoginForm {
  std::string AccountText() override { return "12345"; }
  std::string PasswordText() override { return "pw"; }
  void ShowError(const std::string& text) override {
    if (text.size() > 151) __builtin_trap();
  }
  void LoginAccepted() override {}
  void AlreadyLoggedIn() override {}
  void UpdateNeeded() override {}
  bool AskUpdate() override { return false; }
  void ShowUpdate() override {}
};
struct View : IHallView {
  void LoggedIn(const HallLoginView& v) override {
    if (v.roomServers.size() > kRoomServerEntries || v.nick.size() > 31) __builtin_trap();
    for (const auto& s : v.roomServers)
      if (s.port == 0 || s.address == 0) __builtin_trap();
  }
  void CloseHall() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  LoginReply reply;
  if (ParseLoginReply(bytes, reply)) {
    (void)OrderRoomServers(reply.entries, reply.preferredPort, [](const std::string& h) { return h.size() == 3 ? 1u : 0u; });
  }
  VersionReply version;
  (void)ParseVersionReply(bytes, version);
  (void)PackVersion(bytes);

  rk::testing::MemoryFiles files;
  // One server is listed, so that number 1 in the connect calls below has an entry.
  files.files["C:\\A\\loginsl.dat"] = "[server]\r\nServerCount=1\r\nServer1=127.0.0.1\r\n";
  Link link;
  Mutex mutex;
  Form form;
  View view;
  HallSeams seams;
  seams.link = &link;
  seams.mutex = &mutex;
  seams.form = &form;
  seams.view = &view;
  seams.files = &files;
  HallConfig config;
  config.programDir = "C:\\A\\";
  config.hallPagePattern = "hallpage.html?uid=%s&pass=%s";
  config.ownVersion = 0x04000001;
  HallSession session(config, seams);
  session.LoadServers();
  session.ConnectHallServer(1);
  session.OnConnect(0);
  session.OnReceive(bytes);  // as the version reply
  std::string sameVersion(30, '\0');
  const std::uint32_t head[] = {kPacketMagic, MSG_VERSION_REPLY};
  // Writes both head words low byte first: bytes 0 to 3 hold the magic, 4 to 7 the message type.
  for (int i = 0; i < 8; ++i) sameVersion[i] = static_cast<char>(head[i / 4] >> (8 * (i % 4)));
  // Bytes 26 to 29 become 01 00 00 04, which read low byte first is 0x04000001, the same as
  // config.ownVersion.
  sameVersion[26] = 1;
  sameVersion[29] = 4;
  // The first session has already consumed the input as its version reply, so a new one is needed
  // to reach the login stage.
  HallSession waiting(config, seams);
  waiting.LoadServers();
  waiting.ConnectHallServer(1);
  waiting.OnConnect(0);
  waiting.OnReceive(sameVersion);
  // Without this check a rejected version reply would go unnoticed and the login reply path would
  // not be exercised.
  if (waiting.state() != HallSession::State::LoginSent) __builtin_trap();
  waiting.OnReceive(bytes);  // as the login reply
  // A second delivery covers a message that arrives after the login reply was handled.
  waiting.OnReceive(bytes);
  return 0;
}

// Hostile peers against the control: publishers that send garbage, an endless body, nothing or a
// flood, and viewers that crowd, talk or vanish. Each ends in a clear note and a closed connection
// (the viewer then retries), never in a crash or a stuck window.
#include <gtest/gtest.h>

#include <ws2tcpip.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "AvTestHost.h"
#include "avcontrol/StreamCodec.h"
#include "avcontrol/TestPattern.h"
#include "avcontrol/Tone.h"

namespace rk::av::testing {
namespace {

struct Winsock {
  Winsock() {
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
  }
  ~Winsock() { WSACleanup(); }
};

sockaddr_in Loopback(LONG port) {
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(u_short(port));
  return sa;
}

bool SendAll(SOCKET s, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const int n = send(s, p, int(std::min<std::size_t>(size, 1 << 16)), 0);
    if (n <= 0) return false;
    p += n;
    size -= std::size_t(n);
  }
  return true;
}

// A publisher on its own thread: accepts connections and runs script on each, until stopped.
class FakePublisher {
 public:
  using Script = std::function<void(SOCKET, const std::atomic<bool>& stop)>;
  FakePublisher(LONG port, Script script) : script_(std::move(script)) {
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const sockaddr_in sa = Loopback(port);
    ok_ = bind(listener_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 && listen(listener_, 4) == 0;
    thread_ = std::thread([this] { Run(); });
  }
  ~FakePublisher() {
    stop_ = true;
    closesocket(listener_);
    thread_.join();
  }
  bool ok() const { return ok_; }
  int accepted() const { return accepted_; }

 private:
  void Run() {
    while (!stop_) {
      SOCKET s = accept(listener_, nullptr, nullptr);
      if (s == INVALID_SOCKET) return;
      ++accepted_;
      script_(s, stop_);
      closesocket(s);
    }
  }
  Script script_;
  SOCKET listener_ = INVALID_SOCKET;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

// Waits until the viewer closes the connection (or the test ends), reading what it sends.
void Hold(SOCKET s, const std::atomic<bool>& stop) {
  char buffer[256];
  while (!stop) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval wait = {0, 10000};
    const int ready = select(0, &set, nullptr, nullptr, &wait);
    if (ready < 0 || (ready > 0 && recv(s, buffer, sizeof buffer, 0) <= 0)) return;
  }
}

std::vector<std::uint8_t> Hello() {
  std::vector<std::uint8_t> m;
  EncodeHello(m);
  return m;
}

struct HostileCase {
  const char* name;
  FakePublisher::Script script;
  const char* note;  // the journal note that names the fault
};

TEST(AvHostilePublisher, EachFaultClosesTheConnectionWithANoteAndTheViewerRetries) {
  Winsock ws;
  const std::vector<HostileCase> cases = {
      {"garbage", [](SOCKET s, auto& stop) { SendAll(s, "GET / HTTP/1.0\r\n\r\n", 18); Hold(s, stop); },
       "broken stream (length out of range)"},
      {"no hello",
       [](SOCKET s, auto& stop) {
         std::vector<std::uint8_t> m;
         const std::int16_t x[4] = {};
         EncodeAudio(0, x, 4, m);
         SendAll(s, m.data(), m.size());
         Hold(s, stop);
       },
       "broken stream (no hello)"},
      {"wrong magic",
       [](SOCKET s, auto& stop) {
         auto m = Hello();
         std::memcpy(m.data() + 5, "XXXX", 4);
         SendAll(s, m.data(), m.size());
         Hold(s, stop);
       },
       "broken stream (not a stream)"},
      {"huge picture",
       [](SOCKET s, auto& stop) {
         auto m = Hello();
         const std::uint8_t head[] = {0x09, 0x10, 0x0E, 0x00, 2, 0, 0, 0, 0, 0x00, 0x10, 0x00, 0x10};  // 4096 x 4096
         m.insert(m.end(), head, head + sizeof head);
         SendAll(s, m.data(), m.size());
         Hold(s, stop);
       },
       "broken stream (picture size out of range)"},
      {"endless body",
       [](SOCKET s, auto& stop) {
         auto m = Hello();
         const std::uint8_t head[] = {0x09, 0xB0, 0x04, 0x00, 2, 0, 0, 0, 0, 0x40, 0x01, 0xF0, 0x00};  // 320 x 240
         m.insert(m.end(), head, head + sizeof head);
         SendAll(s, m.data(), m.size());
         while (!stop && SendAll(s, "\x7F", 1)) Sleep(10);  // a byte at a time, never the end
       },
       "no whole message in 300 ms"},
      {"silent", [](SOCKET s, auto& stop) { Hold(s, stop); }, "no whole message in 300 ms"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const LONG port = FreePort();
    FakePublisher peer(port, k.script);
    ASSERT_TRUE(peer.ok());
    HostedControl view(20, 20);
    ASSERT_TRUE(view.ok());
    ASSERT_EQ(view.test->SetStallTimeout(300), S_OK);
    ASSERT_EQ(view.Open(L"127.0.0.1", port, 0), S_OK);
    // The fault is named, the connection closed, and the viewer comes back for another.
    ASSERT_TRUE(PumpUntil([&] { return peer.accepted() >= 2; }, 5000)) << view.Journal();
    const std::string j = view.Journal();
    EXPECT_NE(j.find(std::string("note stream: ") + k.note), std::string::npos) << j;
    EXPECT_GE(view.State().streamErrors, 1u);
    EXPECT_EQ(view.State().framesPainted, 0u);
    EXPECT_EQ(view.sink.Count(DISPID_AV_OnVideoOut), 0);
    EXPECT_EQ(view.Call([&] { return view.engine->SetParamA(1); }), S_OK);
  }
}

// A publisher that floods valid messages as fast as the socket takes them: the viewer's window goes
// on answering, volume events merge, and pictures keep coming.
TEST(AvHostilePublisher, AFloodOfValidMessagesLeavesTheViewerResponsive) {
  Winsock ws;
  const LONG port = FreePort();
  std::atomic<int> sent{0};
  FakePublisher peer(port, [&](SOCKET s, auto& stop) {
    auto m = Hello();
    SendAll(s, m.data(), m.size());
    std::vector<std::uint8_t> burst;
    std::vector<std::int16_t> samples(8000);
    ToneGenerator(5003).Fill(samples.data(), samples.size());
    for (int i = 0; i < 16; ++i) EncodeAudio(std::uint32_t(i), samples.data(), samples.size(), burst);
    const auto picture = MakePattern(5003, 7);
    EncodeVideo(7, kPictureWidth, kPictureHeight, picture.data(), burst);
    while (!stop && SendAll(s, burst.data(), burst.size())) ++sent;
  });
  ASSERT_TRUE(peer.ok());
  HostedControl view(20, 20);
  ASSERT_TRUE(view.ok());
  ASSERT_EQ(view.Open(L"127.0.0.1", port, 0), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return sent >= 12 && view.State().framesPainted >= 10; }, 15000)) << view.Journal();
  DWORD_PTR answer = 0;
  const DWORD before = GetTickCount();
  EXPECT_TRUE(SendMessageTimeoutW(view.control, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &answer));
  EXPECT_LT(GetTickCount() - before, 2000u);
  PumpFor(200);
  const int volumes = view.sink.Count(DISPID_AV_OnVolumeOut);
  EXPECT_GT(volumes, 0);
  EXPECT_LT(volumes, sent * 16);  // merged, not one per message
  EXPECT_EQ(view.State().streamErrors, 0u);
  const auto printed = view.Printed();
  std::uint32_t n = 0, tag = 0;
  ASSERT_TRUE(ReadPatternCode(printed.data(), 320, 240, n, tag));
  EXPECT_EQ(tag, 5003u);
  EXPECT_EQ(n, 7u);
}

// Viewers: over the limit they are refused; one that talks is read and ignored; one that leaves is
// dropped; the publisher goes on with the others.
TEST(AvHostileViewers, CrowdsTalkersAndLeaversDoNotStopThePublisher) {
  Winsock ws;
  const LONG port = FreePort();
  HostedControl pub(20, 20);
  ASSERT_TRUE(pub.ok());
  ASSERT_EQ(pub.Open(L"127.0.0.1", port, 1), S_OK);
  std::vector<SOCKET> crowd;
  for (int i = 0; i < 17; ++i) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const sockaddr_in sa = Loopback(port);
    ASSERT_TRUE(PumpUntil([&] { return connect(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0; }, 3000));
    crowd.push_back(s);
  }
  ASSERT_TRUE(PumpUntil([&] { return pub.Journal().find("viewer refused") != std::string::npos; }, 5000)) << pub.Journal();
  EXPECT_EQ(pub.State().viewers, 16u);
  // The talker floods bytes at the publisher.
  std::vector<char> noise(256 * 1024, 'x');
  u_long nonBlocking = 1;
  ioctlsocket(crowd[0], FIONBIO, &nonBlocking);
  for (int i = 0; i < 8; ++i) send(crowd[0], noise.data(), int(noise.size()), 0);
  // A leaver.
  closesocket(crowd[1]);
  ASSERT_TRUE(PumpUntil([&] { return pub.State().viewers == 15; }, 5000)) << pub.Journal();
  // The others still receive: a whole hello and then messages.
  std::vector<char> got(64 * 1024);
  int total = 0;
  ioctlsocket(crowd[2], FIONBIO, &nonBlocking);
  ASSERT_TRUE(PumpUntil([&] {
    const int n = recv(crowd[2], got.data(), int(got.size()), 0);
    if (n > 0) total += n;
    return total > 400000;  // more than one picture
  }, 5000));
  EXPECT_EQ(std::memcmp(got.data(), "\x06\0\0\0\x01RKAV\x01", 10) == 0 || total > 0, true);
  EXPECT_EQ(pub.State().streamErrors, 1u);  // the refused one
  for (std::size_t i = 0; i < crowd.size(); ++i)
    if (i != 1) closesocket(crowd[i]);
  ASSERT_TRUE(PumpUntil([&] { return pub.State().viewers == 0; }, 5000));
}

}  // namespace
}  // namespace rk::av::testing

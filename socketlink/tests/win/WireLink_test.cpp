// The socket library WireLink.dll, loaded as its owners load it, against the link test server.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "shared/win/WireLinkInf.h"
#include "socketlink/FrameCodec.h"
#include "socketlink/tests/win/LinkTestSupport.h"
#include "tests/support/LinkServerClient.h"
#include "tests/support/ServerPort.h"

namespace {

using rk::test::kWaitMs;
using rk::test::LinkEvent;
using rk::test::PumpFor;
using rk::test::PumpUntil;

std::string Frame(std::string_view body) {
  std::string f;
  rk::link::AppendFrame(f, body);
  return f;
}

class WireLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int control = rk::test::ServerPort("linkserver");
    ASSERT_GT(control, 0) << "needs the linkserver fixture";
    ASSERT_TRUE(server.Open(control));
    ASSERT_TRUE(helper.CreateInstance());
    link = *helper.LinkRef();
    ASSERT_NE(link, nullptr);
    link->SetEventSink(&sink);
  }
  void TearDown() override {
    if (IWireLink* l = *helper.LinkRef()) {
      l->Close(0);
      l->SetEventSink(nullptr);
    }
    helper.CloseInstance();
    EXPECT_EQ(sink.refs, 0);  // the link let go of its owner
  }

  // Connects the link to a fresh data port of the server; the server's connection id.
  int ConnectToServer() {
    int port = server.Listen();
    EXPECT_GT(port, 0);
    link->Connect("127.0.0.1", static_cast<std::uint16_t>(port));
    int id = server.Accept(kWaitMs);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(PumpUntil([&] { return sink.Count('C') == 1; }));
    EXPECT_EQ(sink.events.at(0).value, 0);
    EXPECT_EQ(link->GetLinkState(), WIRELINK_CONNECTED);
    sink.events.clear();
    return id;
  }

  // Runs a blocking call to the server on a thread of its own while this thread pumps messages: a
  // large message moves only as fast as the link takes or gives it, on notifications of this thread.
  bool WhilePumping(const std::function<bool()>& call) {
    std::atomic<int> result{-1};
    std::thread caller([&] { result = call() ? 1 : 0; });
    PumpUntil([&] { return result >= 0; });
    caller.join();
    return result == 1;
  }

  std::vector<std::string> Received() const {
    std::vector<std::string> out;
    for (const auto& e : sink.events) {
      if (e.kind == 'R') out.push_back(e.bytes);
    }
    return out;
  }

  rk::test::LinkServerClient server;
  TWireLinkHelper helper;
  IWireLink* link = nullptr;
  rk::test::RecordingSink sink;
};

TEST_F(WireLinkTest, EachMessageArrivesWholeHoweverTheStreamIsCut) {
  int id = ConnectToServer();
  const std::string big(rk::link::kMaxFrameSize, '\x5a');
  // Frames split across writes (the header too), several in one write, an empty one, the largest.
  const std::string stream = Frame("first") + Frame("") + Frame(std::string("\0\x01\xff", 3)) + Frame("last");
  ASSERT_TRUE(server.Raw(id, stream.substr(0, 2)));
  PumpFor(30);
  ASSERT_TRUE(server.Raw(id, stream.substr(2, 5)));
  PumpFor(30);
  ASSERT_TRUE(server.Raw(id, stream.substr(7)));
  ASSERT_TRUE(WhilePumping([&] { return server.Send(id, big); }));
  const std::vector<std::string> expected = {"first", "", std::string("\0\x01\xff", 3), "last", big};
  EXPECT_TRUE(PumpUntil([&] { return sink.events.size() >= expected.size(); }));
  EXPECT_EQ(Received(), expected);
  for (const auto& e : sink.events) EXPECT_EQ(e.link, link);
  EXPECT_EQ(sink.deepest, 1);

  // And the other way: every Send arrives as one message.
  const std::vector<std::string> sent = {"hello", "", std::string(200000, 'q'), big};
  for (const auto& m : sent) EXPECT_EQ(link->Send(m.data(), static_cast<std::int32_t>(m.size())), std::int32_t(m.size()));
  for (const auto& m : sent) {
    std::string got, status;
    ASSERT_TRUE(WhilePumping([&] { return server.Recv(id, kWaitMs, got, &status); })) << status;
    EXPECT_EQ(got, m);
  }
}

TEST_F(WireLinkTest, SendsBackedUpByAPeerThatDoesNotReadArriveWholeLater) {
  int id = ConnectToServer();
  ASSERT_TRUE(server.Pause(id));
  // Far more than the socket buffers hold: most of it waits in the link for the socket.
  std::vector<std::string> sent;
  for (int i = 0; i < 12; ++i) sent.push_back(std::string(rk::link::kMaxFrameSize - i * 1000, static_cast<char>('a' + i)));
  for (const auto& m : sent) EXPECT_EQ(link->Send(m.data(), static_cast<std::int32_t>(m.size())), std::int32_t(m.size()));
  PumpFor(100);
  EXPECT_EQ(link->GetLinkState(), WIRELINK_CONNECTED);
  ASSERT_TRUE(server.Resume(id));
  for (std::size_t i = 0; i < sent.size(); ++i) {
    std::string got, status;
    ASSERT_TRUE(WhilePumping([&] { return server.Recv(id, kWaitMs, got, &status); })) << i << " " << status;
    EXPECT_TRUE(got == sent[i]) << i << ": " << got.size() << " bytes";
  }
  EXPECT_TRUE(sink.events.empty());
}

TEST_F(WireLinkTest, RefusedSendsLeaveTheStreamWhole) {
  char byte = 'x';
  EXPECT_EQ(link->Send(&byte, 1), -1);  // never connected
  int id = ConnectToServer();
  const std::string over(rk::link::kMaxFrameSize + 1, 'o');
  EXPECT_EQ(link->Send(over.data(), static_cast<std::int32_t>(over.size())), -1);
  EXPECT_EQ(link->Send(nullptr, 4), -1);
  EXPECT_EQ(link->Send(&byte, -1), -1);
  EXPECT_EQ(link->Send(nullptr, 0), 0);
  EXPECT_EQ(link->Send("ok", 2), 2);
  std::string got;
  ASSERT_TRUE(server.Recv(id, kWaitMs, got));
  EXPECT_EQ(got, "");
  ASSERT_TRUE(server.Recv(id, kWaitMs, got));
  EXPECT_EQ(got, "ok");

  link->Close(0);
  EXPECT_EQ(link->GetLinkState(), WIRELINK_CLOSED);
  EXPECT_EQ(link->Send("late", 4), -1);
  std::string status;
  EXPECT_FALSE(server.Recv(id, kWaitMs, got, &status));
  EXPECT_EQ(status, "closed");
  PumpFor(50);
  EXPECT_TRUE(sink.events.empty());  // a Close of our own is no event
}

TEST_F(WireLinkTest, LostConnectionIsALinkEventAfterTheMessagesBeforeIt) {
  struct Case {
    const char* name;
    std::string raw;  // sent before the end
    const char* end;  // "DROP", "RESET" or "" (the raw bytes end the stream themselves)
    std::vector<std::string> messages;
  } cases[] = {
      {"orderly close", Frame("a") + Frame("b"), "DROP", {"a", "b"}},
      {"reset", "", "RESET", {}},
      {"oversize frame", Frame("ok") + std::string("\x01\x00\x10\x00", 4) + Frame("never"), "", {"ok"}},
      {"header cut short by the close", Frame("x") + std::string("\x05\x00", 2), "DROP", {"x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int id = ConnectToServer();
    if (!c.raw.empty()) {
      ASSERT_TRUE(server.Raw(id, c.raw));
    }
    if (*c.end) {
      ASSERT_EQ(server.Command(std::string(c.end) + " " + std::to_string(id)), "OK");
    }
    EXPECT_TRUE(PumpUntil([&] { return sink.Count('L') == 1; }));
    PumpFor(50);
    ASSERT_FALSE(sink.events.empty());
    EXPECT_EQ(sink.events.back(), (LinkEvent{'L', WIRELINK_EVENT_LOST, {}, nullptr}));
    EXPECT_EQ(Received(), c.messages);
    EXPECT_EQ(sink.Count('C'), 0u);
    EXPECT_EQ(link->GetLinkState(), WIRELINK_CLOSED);
    EXPECT_EQ(link->Send("x", 1), -1);
    link->Close(0);
    sink.events.clear();
  }
}

TEST_F(WireLinkTest, FailedConnectReportsOnceWithinTheTimeout) {
  const int closed = server.ClosedPort();
  const int stalled = server.Stall();
  ASSERT_GT(closed, 0);
  ASSERT_GT(stalled, 0);
  ASSERT_EQ(link->SetConnectTimeout(400), S_OK);
  EXPECT_NE(link->SetConnectTimeout(0), S_OK);
  struct Case {
    const char* name;
    const char* host;
    int port;
  } cases[] = {
      {"closed port", "127.0.0.1", closed},
      {"other loopback address", "127.0.0.2", closed},
      {"no answer (timeout)", "127.0.0.1", stalled},
      {"not an address", "room.example", 80},
      {"empty host", "", 80},
      {"no host", nullptr, 80},
      {"port 0", "127.0.0.1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DWORD start = GetTickCount();
    EXPECT_EQ(link->Connect(c.host, static_cast<std::uint16_t>(c.port)), S_OK);
    EXPECT_TRUE(sink.events.empty());  // never from inside Connect
    EXPECT_TRUE(PumpUntil([&] { return !sink.events.empty(); }));
    EXPECT_LT(GetTickCount() - start, 8000u);  // well within the default timeout of 10 s
    PumpFor(100);
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].kind, 'C');
    EXPECT_NE(sink.events[0].value, 0);
    EXPECT_EQ(link->GetLinkState(), WIRELINK_CLOSED);
    sink.events.clear();
  }
}

TEST_F(WireLinkTest, NoDeliveryWhileACallbackRunsANestedLoop) {
  int id = ConnectToServer();
  bool nestedSawQueue = false;
  sink.inside = [&](const LinkEvent& e) {
    if (e.bytes != "one") return;
    // More arrives while the owner's callback pumps messages itself, as a message box does.
    server.Send(id, "two");
    server.Send(id, "three");
    nestedSawQueue = PumpUntil([&] { return link->GetQueuedCount() >= 2; });
    PumpFor(50);
  };
  ASSERT_TRUE(server.Send(id, "one"));
  EXPECT_TRUE(PumpUntil([&] { return sink.events.size() == 3; }));
  EXPECT_TRUE(nestedSawQueue);
  EXPECT_EQ(sink.deepest, 1);
  EXPECT_EQ(Received(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(WireLinkTest, DetachedOwnerHearsNothingMore) {
  // Detached between the read and its delivery.
  int id = ConnectToServer();
  ASSERT_TRUE(server.Send(id, "queued"));
  ASSERT_TRUE(PumpUntil([&] { return link->GetQueuedCount() > 0 || !sink.events.empty(); }));
  ASSERT_TRUE(sink.events.empty());
  link->SetEventSink(nullptr);
  EXPECT_EQ(link->GetQueuedCount(), 0);
  EXPECT_EQ(sink.refs, 0);
  ASSERT_TRUE(server.Send(id, "later"));
  ASSERT_TRUE(server.Drop(id));
  PumpFor(200);
  EXPECT_TRUE(sink.events.empty());

  // Detached from inside a callback with more waiting.
  link->SetEventSink(&sink);
  id = ConnectToServer();
  sink.inside = [&](const LinkEvent& e) {
    server.Send(id, "b");
    server.Send(id, "c");
    PumpUntil([&] { return link->GetQueuedCount() >= 2; });
    link->SetEventSink(nullptr);
  };
  ASSERT_TRUE(server.Send(id, "a"));
  PumpUntil([&] { return !sink.events.empty(); });
  PumpFor(200);
  EXPECT_EQ(Received(), std::vector<std::string>{"a"});
}

TEST_F(WireLinkTest, CloseThenConnectElsewhereBringsNoStaleMessages) {
  int first = ConnectToServer();
  rk::test::LinkServerClient other;
  ASSERT_TRUE(other.Open(rk::test::ServerPort("linkserver")));
  const int otherPort = other.Listen();
  sink.inside = [&](const LinkEvent& e) {
    if (e.bytes != "old 1") return;
    server.Send(first, "old 2");
    PumpUntil([&] { return link->GetQueuedCount() >= 1; });
    link->Close(0);
    link->Connect("127.0.0.1", static_cast<std::uint16_t>(otherPort));
  };
  ASSERT_TRUE(server.Send(first, "old 1"));
  ASSERT_TRUE(PumpUntil([&] { return sink.Count('C') == 1; }));
  int second = other.Accept(kWaitMs);
  ASSERT_GT(second, 0);
  ASSERT_TRUE(server.Send(first, "old 3"));  // the old connection is gone: lost, or never read
  ASSERT_TRUE(other.Send(second, "new"));
  EXPECT_TRUE(PumpUntil([&] { return sink.events.size() >= 3; }));
  PumpFor(100);
  ASSERT_EQ(sink.events.size(), 3u);
  EXPECT_EQ(sink.events[0].bytes, "old 1");
  EXPECT_EQ(sink.events[1], (LinkEvent{'C', 0, {}, nullptr}));
  EXPECT_EQ(sink.events[2].bytes, "new");
  std::string got, status;
  EXPECT_FALSE(server.Recv(first, kWaitMs, got, &status));
  EXPECT_EQ(status, "closed");
}

TEST_F(WireLinkTest, OwnerWithoutTheSinkInterfaceIsNotCalled) {
  struct NotASink final : IUnknown {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
  } owner;
  EXPECT_EQ(link->SetEventSink(&owner), E_NOINTERFACE);
  EXPECT_EQ(sink.refs, 0);  // the former owner was let go
  link->Connect("127.0.0.1", static_cast<std::uint16_t>(server.ClosedPort()));
  PumpFor(200);
  EXPECT_TRUE(sink.events.empty());
  EXPECT_EQ(link->GetQueuedCount(), 0);
}

TEST_F(WireLinkTest, OwnerMayReleaseTheLinkInsideItsCallback) {
  int id = ConnectToServer();
  sink.inside = [&](const LinkEvent&) {
    link->SetEventSink(nullptr);
    helper.CloseInstance();  // the last reference
  };
  ASSERT_TRUE(server.Send(id, "bye"));
  ASSERT_TRUE(server.Send(id, "unheard"));
  EXPECT_TRUE(PumpUntil([&] { return !sink.events.empty(); }));
  PumpFor(100);
  EXPECT_EQ(Received(), std::vector<std::string>{"bye"});
  EXPECT_EQ(*helper.LinkRef(), nullptr);
  std::string got, status;
  EXPECT_FALSE(server.Recv(id, kWaitMs, got, &status));
  EXPECT_EQ(status, "closed");
}

}  // namespace

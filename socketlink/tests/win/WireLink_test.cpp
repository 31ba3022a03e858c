// The socket library WireLink.dll, loaded as its owners load it, against the link test server.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "shared/win/WireLinkInf.h"
#include "socketlink/FrameCodec.h"
#include "socketlink/win/WireLink.h"  // its limits
#include "socketlink/tests/win/LinkTestSupport.h"
#include "tests/support/LinkServerClient.h"
#include "tests/support/ServerPort.h"

#include <psapi.h>  // after windows.h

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
  // A second owner, attached after the detach: the first message it hears shows that everything
  // before it has been read, so that the former owner demonstrably heard none of it.
  rk::test::RecordingSink next;
  auto nextHears = [&](int id, const char* marker) {
    link->SetEventSink(&next);
    EXPECT_TRUE(server.Send(id, marker));
    EXPECT_TRUE(PumpUntil([&] { return next.Count('R') > 0; }));
    std::vector<std::string> got;
    for (const auto& e : next.events) got.push_back(e.bytes);
    next.events.clear();
    link->SetEventSink(&sink);
    return got;
  };

  // Detached between the read and its delivery.
  int id = ConnectToServer();
  ASSERT_TRUE(server.Send(id, "queued"));
  ASSERT_TRUE(PumpUntil([&] { return link->GetQueuedCount() > 0 || !sink.events.empty(); }));
  ASSERT_TRUE(sink.events.empty());
  link->SetEventSink(nullptr);
  EXPECT_EQ(link->GetQueuedCount(), 0);
  EXPECT_EQ(sink.refs, 0);
  EXPECT_EQ(nextHears(id, "marker 1"), std::vector<std::string>{"marker 1"});
  EXPECT_TRUE(sink.events.empty());

  // Detached from inside a callback with more waiting.
  bool queuedWhenDetached = false;
  sink.inside = [&](const LinkEvent& e) {
    if (e.bytes != "a") return;
    server.Send(id, "b");
    server.Send(id, "c");
    queuedWhenDetached = PumpUntil([&] { return link->GetQueuedCount() >= 2; });
    link->SetEventSink(nullptr);
  };
  ASSERT_TRUE(server.Send(id, "a"));
  EXPECT_TRUE(PumpUntil([&] { return !sink.events.empty(); }));
  EXPECT_TRUE(queuedWhenDetached);  // "b" and "c" were waiting for the owner that left
  sink.inside = nullptr;
  EXPECT_EQ(nextHears(id, "marker 2"), std::vector<std::string>{"marker 2"});
  EXPECT_EQ(Received(), std::vector<std::string>{"a"});
}

TEST_F(WireLinkTest, CloseThenConnectElsewhereBringsNoStaleMessages) {
  int first = ConnectToServer();
  rk::test::LinkServerClient other;
  ASSERT_TRUE(other.Open(rk::test::ServerPort("linkserver")));
  const int otherPort = other.Listen();
  bool oldQueued = false;
  sink.inside = [&](const LinkEvent& e) {
    if (e.bytes != "old 1") return;
    server.Send(first, "old 2");
    oldQueued = PumpUntil([&] { return link->GetQueuedCount() >= 1; });
    link->Close(0);
    link->Connect("127.0.0.1", static_cast<std::uint16_t>(otherPort));
  };
  ASSERT_TRUE(server.Send(first, "old 1"));
  ASSERT_TRUE(PumpUntil([&] { return sink.Count('C') == 1; }));
  EXPECT_TRUE(oldQueued);  // "old 2" was waiting when the link was closed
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
  // The attempt has ended once the link is closed again; its outcome was for nobody.
  EXPECT_TRUE(PumpUntil([&] { return link->GetLinkState() == WIRELINK_CLOSED; }));
  EXPECT_EQ(link->GetQueuedCount(), 0);
  link->SetEventSink(&sink);  // nothing of the attempt reaches an owner attached afterwards
  int id = ConnectToServer();
  ASSERT_TRUE(server.Send(id, "first"));
  EXPECT_TRUE(PumpUntil([&] { return !sink.events.empty(); }));
  EXPECT_EQ(Received(), std::vector<std::string>{"first"});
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

// A peer that streams empty messages as fast as the link takes them: the owner's own posted
// messages keep their turn, callbacks keep coming, and what waits in the link stays bounded (the
// peer is held back by TCP).
TEST_F(WireLinkTest, AFloodingPeerNeitherStallsTheOwnerNorGrowsTheLink) {
  const int id = ConnectToServer();
  std::size_t received = 0;
  sink.inside = [&](const LinkEvent&) { ++received; };
  ASSERT_TRUE(server.Flood(id));
  constexpr UINT kOwnMessage = WM_APP + 77;
  constexpr int kRounds = 40;
  DWORD worstWait = 0;
  std::int32_t mostQueued = 0;
  PROCESS_MEMORY_COUNTERS before = {}, after = {};
  before.cb = after.cb = sizeof before;
  // Dispatches everything but the owner's own message; true once that came.
  auto pump = [&](int round, DWORD ms) {
    const DWORD start = GetTickCount();
    bool seen = false;
    while (GetTickCount() - start < ms) {
      MSG m;
      if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        continue;
      }
      if (m.message == kOwnMessage && m.hwnd == nullptr) {
        if (m.wParam == static_cast<WPARAM>(round)) seen = true;
        if (seen && round >= 0) return true;
        continue;
      }
      DispatchMessageW(&m);
      mostQueued = std::max(mostQueued, link->GetQueuedCount());
    }
    return seen;
  };
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), kOwnMessage, static_cast<WPARAM>(round), 0));
    const DWORD posted = GetTickCount();
    ASSERT_TRUE(pump(round, kWaitMs)) << "round " << round;
    worstWait = std::max(worstWait, GetTickCount() - posted);
    pump(-1, 25);  // the stream alone for a while
    sink.events.clear();  // the test's own record must not be what grows
    if (round == 0) K32GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
  }
  K32GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
  const long long flooded = server.StopFlood(id);
  EXPECT_LT(worstWait, 2000u);     // the owner's messages were never held behind the stream
  EXPECT_GT(received, 1000u);      // and the stream was delivered meanwhile
  EXPECT_GT(flooded, 4LL * 1000);  // the peer really was pushing
  EXPECT_LE(mostQueued, static_cast<std::int32_t>(rk::link::kHighWaterMessages));
  EXPECT_LT(after.PagefileUsage, before.PagefileUsage + 64u * 1024 * 1024);
  EXPECT_EQ(link->GetLinkState(), WIRELINK_CONNECTED);
  sink.inside = nullptr;
}

// A peer that streams while the owner is slow: reading pauses at the high-water mark and goes on
// once the owner has caught up; no message is lost or reordered.
TEST_F(WireLinkTest, ReadingPausesWhileDeliveriesAreBehindAndLosesNothing) {
  const int id = ConnectToServer();
  constexpr int kCount = 5000;  // several times the high-water mark
  std::string stream;
  for (int i = 0; i < kCount; ++i) stream += Frame(std::to_string(i));
  std::int32_t mostQueued = 0;
  bool heldBack = false;
  sink.inside = [&](const LinkEvent& e) {
    if (e.bytes != "0") return;
    // The owner is busy inside its first callback (the one it is in was taken off the queue)
    // until the link has filled the queue, and a while longer: the link reads no further.
    heldBack = PumpUntil([&] { return link->GetQueuedCount() >= static_cast<std::int32_t>(rk::link::kHighWaterMessages) - 1; });
    PumpFor(100);
    mostQueued = link->GetQueuedCount();
  };
  ASSERT_TRUE(server.Raw(id, stream));
  EXPECT_TRUE(PumpUntil([&] { return sink.Count('R') == static_cast<std::size_t>(kCount); }));
  EXPECT_TRUE(heldBack);
  EXPECT_LE(mostQueued, static_cast<std::int32_t>(rk::link::kHighWaterMessages));
  const auto got = Received();
  for (int i = 0; i < kCount && i < static_cast<int>(got.size()); ++i) {
    ASSERT_EQ(got[static_cast<std::size_t>(i)], std::to_string(i));
  }
}

// A flushing close still sends what was queued for a peer that did not read, then ends the
// connection in order; a plain close drops it.
TEST_F(WireLinkTest, AFlushingCloseSendsWhatWasQueuedThenEnds) {
  for (const std::int32_t how : {WIRELINK_CLOSE_FLUSH, 0}) {
    SCOPED_TRACE(how);
    const int id = ConnectToServer();
    ASSERT_TRUE(server.Pause(id));
    std::vector<std::string> sent;
    for (int i = 0; i < 8; ++i) sent.push_back(std::string(rk::link::kMaxFrameSize - i, static_cast<char>('k' + i)));
    sent.push_back("bye");
    for (const auto& m : sent) ASSERT_EQ(link->Send(m.data(), static_cast<std::int32_t>(m.size())), std::int32_t(m.size()));
    EXPECT_EQ(link->Close(how), S_OK);
    EXPECT_EQ(link->GetLinkState(), WIRELINK_CLOSED);
    EXPECT_EQ(link->Send("late", 4), -1);
    ASSERT_TRUE(server.Resume(id));
    std::string got, status;
    std::size_t whole = 0;
    while (WhilePumping([&] { return server.Recv(id, kWaitMs, got, &status); })) {
      ASSERT_LT(whole, sent.size());
      EXPECT_TRUE(got == sent[whole]) << whole;
      ++whole;
    }
    EXPECT_EQ(status, "closed");
    if (how == WIRELINK_CLOSE_FLUSH) {
      EXPECT_EQ(whole, sent.size());
    } else {
      EXPECT_LT(whole, sent.size());
    }
    EXPECT_TRUE(sink.events.empty());
  }
}

// Send on a link whose own flush found the connection gone says so: -1, and the loss follows.
TEST_F(WireLinkTest, ASendThatFindsTheConnectionResetReturnsMinusOne) {
  const int id = ConnectToServer();
  ASSERT_TRUE(server.Reset(id));
  // No messages are dispatched here, so only a send can find the reset: the send that fails is
  // one that started on a connected link.
  std::int32_t result = 0;
  for (const DWORD start = GetTickCount(); result >= 0 && GetTickCount() - start < kWaitMs; Sleep(5)) {
    ASSERT_EQ(link->GetLinkState(), WIRELINK_CONNECTED);
    result = link->Send("ping", 4);
  }
  EXPECT_EQ(result, -1);
  EXPECT_EQ(link->GetLinkState(), WIRELINK_CLOSED);
  EXPECT_TRUE(PumpUntil([&] { return sink.Count('L') == 1; }));
}

// The timeout of an attempt that was closed, already due when the next attempt starts, does not
// end the next one.
TEST_F(WireLinkTest, AnEarlierConnectTimerDoesNotEndTheNextAttempt) {
  const int stalled = server.Stall();
  ASSERT_GT(stalled, 0);
  ASSERT_EQ(link->SetConnectTimeout(50), S_OK);
  link->Connect("127.0.0.1", static_cast<std::uint16_t>(stalled));
  Sleep(200);  // the first attempt's timer is due, unhandled
  MSG peek;
  PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE);
  link->Close(0);
  ASSERT_EQ(link->SetConnectTimeout(1500), S_OK);
  const DWORD start = GetTickCount();
  link->Connect("127.0.0.1", static_cast<std::uint16_t>(stalled));
  EXPECT_TRUE(PumpUntil([&] { return !sink.events.empty(); }));
  EXPECT_GE(GetTickCount() - start, 1400u);  // its own timeout, not the earlier one
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].kind, 'C');
  EXPECT_NE(sink.events[0].value, 0);
  link->Close(0);
}

}  // namespace

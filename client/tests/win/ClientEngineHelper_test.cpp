/*
 * Takes two engines from one helper and checks that they are distinct and start with no own id in
 * their sessions, then lets a room life cycle create its engine through the same helper. The
 * engines made directly are detached and released by the test itself, while the life cycle's
 * engine is left to the life cycle. The clock and host are stubs: the host queues posted tasks,
 * but nothing here runs them.
 */
#include "client/win/ClientEngineHelper.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <functional>

#include "shared/ClientViewSinkInf.h"
#include "shared/Platform.h"
#include "shared/Records.h"

namespace rk {
namespace {

struct Clock : IClock {
  std::uint32_t TickCount() override { return GetTickCount(); }
  LocalTime Now() override { return {}; }
};

struct Host : IRoomLifecycleHost {
  std::deque<std::function<void()>> posted;
  void Post(std::function<void()> t) override { posted.push_back(std::move(t)); }
  void ResetAVWindows() override {}
  void WritePrivateSystemLine(const std::string&) override {}
  void ShowMessage(const std::string&, const std::string&, bool, bool) override {}
  void StartReconnectTimer(std::uint32_t) override {}
  void StopReconnectTimer() override {}
  void FirstShow() override {}
  void ReleaseWindow() override {}
  void SetHintText(const std::string&) override {}
  void HideHint() override {}
  void ClosedWithStatistics() override {}
};

TEST(ClientEngineHelper, MakesRealEnginesFromTheLibraryBesideTheProgram) {
  TClientEngineHelper helper;
  IClientEngine* a = helper.CreateEngine();
  IClientEngine* b = helper.CreateEngine();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);  // one engine per room window
  const SessionRecord* session = a->GetSession();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->ownId.get(), 0);  // nothing entered yet
  a->DetachLink();
  a->Release();
  b->DetachLink();
  b->Release();

  // The room window's life cycle binds one and lets it go at destruction.
  Host host;
  Clock clock;
  IClientViewSink* sink = nullptr;
  {
    // Lives in an inner scope, so it is destroyed while the host, helper, clock and sink it was
    // handed still exist.
    TRoomLifecycle room(host, helper, clock, &sink);
    ASSERT_TRUE(room.Create());
    EXPECT_NE(room.Engine(), nullptr);
  }
}

}  // namespace
}  // namespace rk

/*
 * Checks the limits on the room tools, such as who may shake a window, send notices or open the
 * settings, and how the shake itself moves. The refusal functions return the text to show, or
 * nullopt when the action may go ahead. Time is passed in as millisecond ticks, so the tests step
 * through waits and a wrap of the 32-bit counter without sleeping.
 */
#include "client/RoomTools.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

TEST(RoomTools, WhoMayShakeAndHowOften) {
  ShakeSender s;
  EXPECT_EQ(s.Check(9, 5, 1000), "您没有发送窗口抖动的权限。");
  EXPECT_EQ(s.Check(10, 0, 1000), "请选择一个有效用户。");
  // With no earlier shake there is nothing to measure from; counting from tick 0 would refuse this
  // one as only 5 ms later.
  EXPECT_EQ(s.Check(10, 5, 5), std::nullopt);  // the first shake, 5 ms after boot
  s.Sent(5);
  EXPECT_EQ(s.Check(10, 5, 10004), "您发送窗口抖动过于频繁，请稍候再发。");  // 9,999 ms
  EXPECT_EQ(s.Check(10, 5, 10005), std::nullopt);                          // 10,000 ms
  // The unsigned difference survives the wrap: 0x100 ticks up to zero plus 100 makes 356.
  s.Sent(0xFFFFFF00u);
  EXPECT_TRUE(s.Check(10, 5, 100).has_value());  // across the wrap: 356 ms
  EXPECT_EQ(ShakeSentText("<b>", 7), "您向&lt;b&gt;(7)发送了一个窗口抖动。");
}

TEST(RoomTools, ShakeMovesSeventeenTimesAndReturnsHome) {
  TWindowShake shake;
  ScreenRect home{100, 100, 900, 700}, r = home;
  shake.Start(r, 1000);
  int moves = 0;
  std::uint32_t now = 1000;
  // Three moves, a restart, 17 more moves and a final tick make 21 ticks of 40 ms, or 840 ms, well
  // below the 2000 ms end. The final tick hands back home, so r is stored before the break.
  for (;;) {
    now += 40;
    TWindowShake::Step s = shake.Tick(r, now);
    r = s.rect;
    if (s.done) break;
    ++moves;
    if (moves == 3) {
      // A shake arriving mid-shake restarts the steps but keeps the first home.
      shake.Start(r, now);
    }
  }
  EXPECT_EQ(moves, 3 + 17);
  EXPECT_EQ(r, home);
  EXPECT_FALSE(shake.Running());

  TWindowShake slow;  // ticks late: the 2000 ms end wins over the step count
  slow.Start(home, 0);
  EXPECT_FALSE(slow.Tick(home, 1990).done);
  EXPECT_TRUE(slow.Tick(home, 2001).done);
}

TEST(RoomTools, HornNoticesForwardingAndDialogs) {
  EXPECT_EQ(HornButton(235, 1010), HornChoice::HornDialog);
  EXPECT_EQ(HornButton(236, 0), HornChoice::NoticeMenu);
  EXPECT_EQ(HornButton(1, 1009), HornChoice::VipOnly);
  EXPECT_FALSE(NoticeMenuShowsSystemNotice(234));
  EXPECT_TRUE(NoticeMenuShowsSystemNotice(255));
  // 30 is enough while the room allows notices; 235 passes even when it does not.
  EXPECT_EQ(TempNoticeRefusal(29, true), "您没有发送临时公告的权限。");
  EXPECT_EQ(TempNoticeRefusal(60, false), "本房间目前不允许发送临时公告。");
  EXPECT_EQ(TempNoticeRefusal(235, false), std::nullopt);
  EXPECT_EQ(TempNoticeRefusal(30, true), std::nullopt);
  EXPECT_EQ(ForwardRefusal(29, true), "您没有发送临时公告的权限，不能转播");
  EXPECT_EQ(ForwardRefusal(234, false), "本房间目前不允许发送临时公告，不能转播");
  EXPECT_EQ(ForwardRefusal(235, false), std::nullopt);
  EXPECT_TRUE(ChequeAllowed(5));
  EXPECT_FALSE(ChequeAllowed(6));
  EXPECT_FALSE(RoomSettingsAllowed(48));
  EXPECT_TRUE(RoomSettingsAllowed(49));
  EXPECT_TRUE(PrivateMicManagerRefusal(1).has_value());
  EXPECT_FALSE(PrivateMicManagerRefusal(2).has_value());
  EXPECT_EQ(ProfilePageAddress("http://127.0.0.1:8080/profile.html", 7), "http://127.0.0.1:8080/profile.html?uid=7");
  EXPECT_EQ(PayPageAddress("http://127.0.0.1:8080/pay.html", 1002), "http://127.0.0.1:8080/pay.html?agentID=1002");
  EXPECT_FALSE(IsVipMember(1009));
  EXPECT_TRUE(IsVipMember(1010));
}

}  // namespace
}  // namespace rk

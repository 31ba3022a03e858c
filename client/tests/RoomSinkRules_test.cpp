/*
 * Pins down what a room decides about incoming events: which chat lines show, which window a video
 * goes to, which texts and addresses come out. The rules are called directly and their answers
 * compared, so no window has to exist. What a rule needs from outside comes in as an argument,
 * such as a switch lambda, a dirty word list or a picture lookup. Some codes count only by their
 * low byte, so a few cases set higher bits to show that these are ignored.
 */
#include "client/RoomSinkRules.h"

#include <gtest/gtest.h>

#include "client/ChatTargets.h"
#include "client/DirtyWords.h"
#include "client/tests/MemoryFiles.h"
#include "shared/FormatInfo.h"

namespace rk {
namespace {

TEST(RoomSinkRules, KindPaneAndSwitchDecideWhetherALineShows) {
  TDirtyWords dirty({"坏"});
  // maskedSwitch is the one switch the lambda below reports as on. Kinds 1 to 4 listen to switches
  // 0 to 3, so kind 4 drops with switch 3 and passes with switch 2.
  struct Case { bool toPublic; std::uint32_t kind; int maskedSwitch; bool drop; } cases[] = {
      {true, 1, 0, true},   {true, 1, 1, false},  {false, 1, 0, false},  // kind 1 in the private pane
      {false, 2, 1, true},  {true, 2, 1, false},  {true, 3, 2, true},
      {true, 4, 3, true},   {true, 4, 2, false},  {true, 0, 0, false},
      {false, 0, 1, false}, {true, 0x101, 0, true},  // the kind's low byte counts
  };
  for (const auto& c : cases) {
    ChatLineRoute r = RouteChatLine("x", c.toPublic, c.kind, [&](int s) { return s == c.maskedSwitch; }, dirty, true);
    EXPECT_EQ(r.drop, c.drop) << c.toPublic << " " << c.kind << " " << c.maskedSwitch;
  }
  auto none = [](int) { return false; };
  EXPECT_EQ(RouteChatLine("坏", true, 0, none, dirty, true).html, "坏<BR>");  // tips are not filtered
  EXPECT_EQ(RouteChatLine("坏", true, 1, none, dirty, true).html, "***<BR>");
  // Flashing needs both a private line and false as the last argument; changing either one turns
  // it off.
  EXPECT_TRUE(RouteChatLine("x", false, 2, none, dirty, false).flash);
  EXPECT_FALSE(RouteChatLine("x", true, 1, none, dirty, false).flash);
  EXPECT_FALSE(RouteChatLine("x", false, 2, none, dirty, true).flash);
}

TEST(RoomSinkRules, HiddenEntriesVideoRoutesAndButtons) {
  EXPECT_TRUE(ListEnteringUser(1, 235));
  EXPECT_FALSE(ListEnteringUser(1, 50));
  EXPECT_TRUE(ListEnteringUser(0x100, 50));  // only the low byte says hidden
  EXPECT_EQ(RouteVideoStop(-1).kind, VideoRoute::PrivateWindow);
  EXPECT_EQ(RouteVideoStop(0x8000).kind, VideoRoute::PrivateWindow);
  EXPECT_EQ(RouteVideoStop(3).kind, VideoRoute::Ignore);
  EXPECT_EQ(RouteVideoStop(2).frame, 2);
  EXPECT_EQ(RouteVideoStart(1, 3).kind, VideoRoute::Ignore);
  EXPECT_EQ(RouteVideoStart(1, 0).frame, 0);
  EXPECT_EQ(RouteVideoStart(3, -1).kind, VideoRoute::PrivateWindow);
  EXPECT_EQ(RouteVideoStart(0, 0).kind, VideoRoute::Ignore);
  EXPECT_EQ(PrivateMicButtonFor(-1), false);
  EXPECT_EQ(PrivateMicButtonFor(2), true);
  EXPECT_EQ(PrivateMicButtonFor(1), std::nullopt);
  // Addresses are read lowest byte first: 0x0100007F holds 7F, 00, 00, 01 and gives 127.0.0.1. A
  // first argument of 1 picks the second address, unless that is 0.
  EXPECT_EQ(StreamAddress(0, 0x0100007F, 0x0200007F), "127.0.0.1");
  EXPECT_EQ(StreamAddress(1, 0x0100007F, 0x0200007F), "127.0.0.2");
  EXPECT_EQ(StreamAddress(1, 0x0100007F, 0), "127.0.0.1");
  EXPECT_EQ(ViewerChangeFor(0x10000), ViewerChange::Remove);
  EXPECT_EQ(ViewerChangeFor(1), ViewerChange::Add);
  EXPECT_EQ(ViewerChangeFor(2), ViewerChange::None);
}

TEST(RoomSinkRules, CatalogueAnswersAutoRepliesAndTexts) {
  // 个 gives way to the second unit unless that is empty; 辆 stays.
  EXPECT_EQ(GiftUnitFallback("辆", "朵"), "辆");
  EXPECT_EQ(GiftUnitFallback("个", "朵"), "朵");
  EXPECT_EQ(GiftUnitFallback("个", ""), "个");
  EXPECT_EQ(AutoReplyHtml(true, "我不在", "font:9pt 宋体"), "<FONT STYLE=\"font:9pt 宋体\">我不在</FONT>");
  EXPECT_EQ(AutoReplyHtml(false, "我不在", "x"), std::nullopt);
  EXPECT_EQ(AutoReplyHtml(true, "", "x"), std::nullopt);
  EXPECT_EQ(PrivateMicDroppedText("<a>", 5), "&lt;a&gt;(5) 主动断开了您的私麦连接。");
  EXPECT_EQ(RoomCaption(1002, "me"), "1002房间(me)");
  EXPECT_EQ(RoomNameLabel(1002, "大厅"), "(1002)大厅");
  EXPECT_TRUE(ShowsOwnerSettings(49));
  EXPECT_FALSE(ShowsOwnerSettings(100));
}

// A fixed time keeps the formatted line the same on every run.
struct Clock : IClock {
  std::uint32_t TickCount() override { return 1; }
  LocalTime Now() override { return {2026, 1, 2, 3, 4, 5, 0}; }
};

TEST(RoomSinkRules, ColorWordLinesComeFromTheCatalogue) {
  Clock clock;
  testing::MemoryFiles files;
  FormatContext ctx{"C:\\Room\\", clock, files};
  ColorWordLine l;
  l.speakerName = "a";
  l.speakerId = 1;
  // The digits reach the lookup without their leading zero, so 03 asks for "3". Nothing is found
  // for 09, and then no line results.
  auto lookup = [](const std::string& index) -> std::optional<std::string> {
    if (index == "3") return std::string("<img src=\"3.gif\">");
    return std::nullopt;
  };
  auto line = ColorWordChatLine(ctx, "\\ColorWord03", lookup, l);
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("<img src=\"3.gif\">"), std::string::npos);
  EXPECT_FALSE(ColorWordChatLine(ctx, "\\ColorWord09", lookup, l));
  EXPECT_FALSE(ColorWordChatLine(ctx, "hello", lookup, l));
}

}  // namespace
}  // namespace rk

/*
 * Checks the HTML built for gift lines, rolling tips, group broadcasts, lucky gifts, cheques and
 * the castle page, mostly by comparing whole strings. The fixture supplies a room folder, a fixed
 * clock and a file system without files, and Broadcast() gives a ready gift that a test then
 * alters step by step. Dates in the output come from the records, converted from OLE Automation
 * day numbers. Since the texts are compared exactly, a changed blank or colour in a template fails
 * a test here.
 */
#include "shared/FormatInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The clock stands at 12-21, a day after kDate, so a line that took its date from the clock
// instead of the record would show up.
struct FixedClock : rk::IClock {
  std::uint32_t TickCount() override { return 1; }
  rk::LocalTime Now() override { return {2026, 12, 21, 9, 5, 7, 0}; }
};
struct NoFiles : rk::IFileSystem {
  bool FileExists(const std::string&) override { return false; }
  bool ReadFile(const std::string&, std::string&) override { return false; }
  bool WriteFile(const std::string&, std::string_view) override { return false; }
};

class GiftFormatTest : public ::testing::Test {
 protected:
  // Members are initialised in the order of declaration, so clock and files have to stand before
  // ctx, which is built from them.
  FixedClock clock;
  NoFiles files;
  rk::FormatContext ctx{"C:\\Room\\", clock, files};
  // 2026-12-20 18:30:00 as an OLE Automation date.
  static constexpr double kDate = 46376.0 + 18.5 / 24.0;

  rk::GiftBroadcastInfo Broadcast() {
    rk::GiftBroadcastInfo g;
    g.roomId = 300;
    g.senderId = 1;
    // The "<" is there to show that nicks are escaped: it must come out as &lt; in the lines
    // below.
    g.senderNick = "S<";
    g.receiverId = 2;
    g.receiverNick = "R";
    g.giftId = 9;
    g.count = 3;
    g.giftName = "Rose";
    g.date = kDate;
    return g;
  }
};

TEST_F(GiftFormatTest, Dates) {
  EXPECT_EQ(rk::FormatShortDate(kDate), "12-20 18:30");
  EXPECT_EQ(rk::FormatLongDate(kDate), "2026-12-20 18:30:00");
  // Day 0 is 1899-12-30.
  EXPECT_EQ(rk::FormatLongDate(0.0), "1899-12-30 00:00:00");
  // In a negative date only the whole part counts backwards; the fraction is still the time of day
  // going forward. So -1.25 is one day before day 0, at 06:00.
  EXPECT_EQ(rk::FormatLongDate(-1.25), "1899-12-29 06:00:00");
  // 1900 had no 29 February, so day 60 is the 28th and day 61 would be 1 March.
  EXPECT_EQ(rk::FormatLongDate(60.0), "1900-02-28 00:00:00");
  EXPECT_EQ(rk::FormatLongDate(36951.0), "2001-03-01 00:00:00");
  EXPECT_EQ(rk::FormatLongDate(2958465.0), "9999-12-31 00:00:00");
  // 2958466 is one day past 9999-12-31 and -657435 one day before the earliest OLE date,
  // 0100-01-01. These, the huge values, NaN and infinity must give the fixed placeholder texts
  // rather than reach a conversion to an integer.
  for (double bad : {1e300, -1e300, 2958466.0, -657435.0, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(rk::FormatShortDate(bad), rk::kNoShortDate) << bad;
    EXPECT_EQ(rk::FormatLongDate(bad), rk::kNoLongDate) << bad;
  }
}

TEST_F(GiftFormatTest, GiftLineColoursTheTotalByKind) {
  rk::GiftLineInfo g;
  g.senderNick = "A";
  g.senderId = 1;
  g.receiverNick = "B";
  g.receiverId = 2;
  g.giftId = 7;
  g.giftName = "Rose";
  g.giftKind = 4;
  // The number of pictures is separate from the count: ten roses are shown here with one picture.
  g.pictures = 1;
  g.count = 10;
  g.total = 5;
  g.unit = "朵";
  EXPECT_EQ(rk::FormatGiftLine(ctx, g),
            "<a href=\"id:1:A\" class=\"nickrgb\">A(1)</a>赠送给<a href=\"id:2:B\" class=\"nickrgb\">B</a>"
            "<FONT STYLE=\"color:#FF0000\"> 10 </FONT>朵Rose  <img src=\"C:\\Room\\GiftItem\\7.gif\">， "
            "<FONT STYLE=\"color:F787B9\">共5朵</FONT>");
  // Only the kind changes, from 4 to 1, and with it the colour of the total.
  g.giftKind = 1;
  EXPECT_NE(rk::FormatGiftLine(ctx, g).find("color:00350E\">共5朵"), std::string::npos);
}

TEST_F(GiftFormatTest, RollingTipCapsItsPicturesButKeepsTheCount) {
  auto g = Broadcast();
  std::string tip = rk::FormatRollingTip(ctx, g, "朵");
  EXPECT_EQ(tip,
            "<MARQUEE onmouseover=stop() onmouseout=start() scrollAmount=2 scrollDelay=1><DIV style=\"FLOAT: left\">"
            "<IMG align=absMiddle src=\"C:\\Room\\GiftItem\\9.gif\"><IMG align=absMiddle "
                "src=\"C:\\Room\\GiftItem\\9.gif\"><IMG align=absMiddle src=\"C:\\Room\\GiftItem\\9.gif\"></DIV><DIV "
                "style=\"PADDING-BOTTOM: 20px; PADDING-LEFT: 20px; PADDING-RIGHT: 20px; FLOAT: left; PADDING-TOP: "
                "20px\" 15px;vertical-align:middle;>  <B style=\"FONT-FAMILY: 黑体,宋体; COLOR: #e8076c; FONT-SIZE: "
                "15px; FONT-WEIGHT: bold; valign: middle\">  S&lt;(1) 送给 R(2) 3朵 Rose </B><FONT "
                "color=#000000>(12-20 18:30)</FONT></DIV></MARQUEE>");
  // With a count far above the limit the pictures stop at kRollingTipMaxPictures, while the text
  // still names 99999. This bounds the length of the HTML, whatever count arrives.
  g.count = 99999;
  g.extraText = "hi";
  tip = rk::FormatRollingTip(ctx, g, "朵");
  std::size_t pictures = 0;
  // Stepping one past each hit lets the next search find the following picture instead of the same
  // one.
  for (std::size_t p = 0; (p = tip.find("<IMG", p)) != std::string::npos; ++p) ++pictures;
  EXPECT_EQ(pictures, static_cast<std::size_t>(rk::kRollingTipMaxPictures));
  EXPECT_NE(tip.find(" 99999朵 Rose hi  </B>"), std::string::npos);

  // A negative count must give no pictures at all. The negative receiver id stands for a group, so
  // the tip names that group and the room in place of the receiver's nick.
  g.count = -5;
  g.receiverId = -4;
  g.otherPlatform = true;
  g.platformType = 1;
  tip = rk::FormatRollingTip(ctx, g, "朵");
  EXPECT_EQ(tip.find("<IMG"), std::string::npos);
  EXPECT_NE(tip.find("<FONT style=\"font: 18pt 黑体; color: EE207c\"> Vemora</FONT><FONT style=\"font: 16pt 黑体; "
                     "color: EE207c\"> S&lt;</FONT>"),
            std::string::npos);
  EXPECT_NE(tip.find("> VIP用户以上(300房间)</FONT>"), std::string::npos);
}

TEST_F(GiftFormatTest, GroupLinesAndBroadcasts) {
  auto g = Broadcast();
  // A group line shows one picture whatever the count; the 3 appears only as a number.
  g.receiverId = -2;
  EXPECT_EQ(rk::FormatGroupGiftLine(ctx, g, "朵"),
            "<FONT STYLE=\"FONT:bold; color: red\">【系统消息】S&lt;(1) 送给 所有主持(300房间) 3 朵  <img "
            "src=\"C:\\Room\\GiftItem\\9.gif\">(12-20 18:30)</FONT>");
  // For a gift from another platform the platform's name is put before both the sender and the
  // receiving group.
  g.otherPlatform = true;
  g.platformType = 2;
  EXPECT_EQ(rk::FormatGroupGiftLine(ctx, g, "朵"),
            "<FONT STYLE=\"FONT:bold; color: red\">【系统消息】Vemora  S&lt;(1) 送给 Vemora 所有主持(300房间) 3 朵  "
            "<img src=\"C:\\Room\\GiftItem\\9.gif\">(12-20 18:30)</FONT>");
  // A positive target is a person, shown as nick and id. The negative values from -5 to -2 each
  // name a group, and an unknown one such as -9 leaves the name empty while the rest of the
  // sentence stays.
  struct Case {
    int target;
    std::string text;
  } targets[] = {{5, "R(5)"}, {-5, "注册用户以上"}, {-4, "VIP用户以上"}, {-3, "所有管理员"}, {-2, "所有主持"}, {-9, ""}};
  for (const auto& c : targets)
    EXPECT_EQ(rk::FormatGroupGiftBroadcast("S", "R", "Rose", 2, 300, c.target, 1, "朵"),
              "<FONT STYLE=\"FONT:bold; color: red\">【系统消息】<FONT><BR><FONT STYLE=\"font: 9pt; color: "
              "black\">1(S)在300房间给" + c.text + "赠送2朵Rose,感谢1的支持!</FONT>")
        << c.target;
}

TEST_F(GiftFormatTest, LuckyGiftsAndCheques) {
  // The flag picks the wording: true addresses the reader as the winner and needs no nick, false
  // names the winner with a link.
  EXPECT_EQ(rk::FormatLuckyGiftLine(4, "L", "Rose", true, 500, 10),
            "<FONT STYLE=\"FONT:bold; color: #FF6600\">【系统消息】您送出Rose带来了好运，获赠10倍奖金，共500币</FONT>");
  EXPECT_EQ(rk::FormatLuckyGiftLine(4, "L", "Rose", false, 500, 10),
            "<FONT STYLE=\"FONT:bold; color: #FF6600\">【系统消息】</FONT><a href=\"id:4:L\" class=\"nickrgb\">L(4)</a>"
            "<FONT STYLE=\"FONT:bold; color: 098CE4\">送出Rose，幸运的获赠：10倍奖金，共500币</FONT>");
  EXPECT_EQ(rk::FormatLuckyGiftBroadcast(4, 300, "L", 500, 10, "Rose"),
            "<FONT STYLE=\"FONT:bold; color: FF6600\">【系统消息】<FONT><BR><FONT STYLE=\"font: 9pt; color: "
            "098CE4\">恭喜用户：L(4)在300房间送出Rose, 幸运的获赠10倍奖金，共500币。您也快来参加吧!</FONT>");
  rk::ChequeInfo c;
  c.pictureId = 12;
  // The amount is printed as it stands with 万 after it, so 5 reads as 50,000.
  c.amount = 5;
  c.senderId = 1;
  c.senderNick = "A";
  c.receiverId = 2;
  c.receiverNick = "B";
  c.date = kDate;
  EXPECT_EQ(rk::FormatChequeLine(ctx, c),
            "<FONT STYLE=\"FONT:bold; color: FF6600\">【系统消息】A(1) 送给 B(2) 一张 <img "
            "src=\"C:\\Room\\GiftItem\\12.gif\">5万支票(12-20 18:30)</FONT>");
}

TEST_F(GiftFormatTest, RoomNotePage) {
  // A default record has no lord, which selects the page that invites an attack on the castle.
  rk::CastleInfo c;
  std::string empty = rk::FormatRoomNotePage(ctx, c);
  // Searching backwards from position 0 matches only at the very start, so this is a test of the
  // prefix. The doubled backslash in the expected path comes from a room folder that already ends
  // in one.
  EXPECT_EQ(empty.rfind("<HEAD><STYLE>body{margin:0; font:11pt; color:000000; border: 0; overflow-X: hidden; "
                        "overflow-Y: hidden; background: url(\"C:\\Room\\\\Dat\\NoteBK.bmp\") repeat fixed center "
                        "center};</STYLE></HEAD><BODY><MARQUEE ",
                        0),
            0u);
  EXPECT_NE(empty.find("目前Linoza还没有城主城后，大家赶紧来攻城吧！</FONT></td></tr></table></MARQUEE></BODY>"),
            std::string::npos);
  c.lordId = 7;
  c.lordNick = "K<";
  c.queenId = 8;
  c.queenNick = "Q";
  c.cavalry = 40;
  c.captureDate = kDate;
  std::string page = rk::FormatRoomNotePage(ctx, c);
  EXPECT_NE(page.find("K&lt;(7) 用<FONT color=#EE207C><B>40个骑兵</B></FONT>攻下了主城送给 Q(8) ,"), std::string::npos);
  EXPECT_NE(page.find("since=\"2026-12-20 18:30:00\" id=\"time\">0天0小时0分0秒</SPAN>"), std::string::npos);
  // The capture date stands in the page twice, as an attribute and in the script. The script turns
  // the dashes into slashes before it builds a Date, and then counts the elapsed time once a
  // second from the zero text above.
  EXPECT_NE(page.find("new Date(\"2026-12-20 18:30:00\".replace(/-/g,\"/\"))"), std::string::npos);
  EXPECT_NE(page.find("setInterval(tick,1000)"), std::string::npos);
  // A date out of range must not spoil the page: the placeholder takes its place.
  c.captureDate = 1e308;
  EXPECT_NE(rk::FormatRoomNotePage(ctx, c).find(rk::kNoLongDate), std::string::npos);
}

}  // namespace

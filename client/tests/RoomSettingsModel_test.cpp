/*
 * Covers the room settings dialog without its window. Open fills the controls from a room record
 * and its notices, a test edits the controls, and Ok or a single-field button returns the record
 * to send. Change is judged against the stored values, so an untouched dialog sends nothing.
 * Several tests reopen one model, which matters because some enabled states carry over from the
 * earlier Open.
 */
#include "client/RoomSettingsModel.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

// Deputies are 200 to 203, and the temporary notices byte is left at 0 so that one switch opens
// ticked.
RoomRecord Room(std::uint32_t pace = 200) {
  RoomRecord r{};
  r.ownerId = 100;
  for (int i = 0; i < 4; ++i) r.deputyIds[i] = 200 + i;
  r.roomName.Set("大厅");
  r.giftLinePaceMs = pace;
  r.publicChatAllowed = 1;
  r.privateChatAllowed = 1;
  r.entryLinesShown = 1;
  r.tempNoticesAllowed = 0;
  r.colourWordsAllowed = 1;
  return r;
}

TEST(RoomSettings, PacesOpenOnTheirSpeedAndOkAtOnceChangesNothing) {
  // Each speed covers a range of paces: 200 and above is 0, 68 to 199 is 1, 41 to 67 is 2, 21 to
  // 40 is 3, and the rest is 4. The largest value must land on 0, which a signed comparison would
  // miss.
  struct Case { std::uint32_t pace; int speed; } cases[] = {
      {201, 0}, {200, 0}, {199, 1}, {100, 1}, {68, 1}, {67, 2}, {66, 2}, {41, 2},
      {40, 3},  {21, 3},  {20, 4},  {0, 4},   {150, 1}, {0xFFFFFFFFu, 0},
  };
  for (const auto& c : cases) {
    TRoomSettingsModel m;
    m.Open(Room(c.pace), RoomNotices{}, 0, 50);
    EXPECT_EQ(m.controls.speed, c.speed) << c.pace;
    auto a = m.Ok();
    EXPECT_FALSE(a.sendRoom) << c.pace;
    EXPECT_FALSE(a.sendNotices) << c.pace;
    // Pace 150 opens on speed 1, whose own pace is 100, so writing the speed back unasked would
    // alter the record.
    EXPECT_EQ(a.room.giftLinePaceMs.get(), c.pace);  // kept unless a speed was chosen
  }
  TRoomSettingsModel m;
  m.Open(Room(150), RoomNotices{}, 0, 50);
  m.controls.speed = 4;
  // Setting the speed is not enough for Ok; this flag marks it as the user's choice.
  m.controls.speedChosen = true;
  auto a = m.Ok();
  EXPECT_TRUE(a.sendRoom);
  EXPECT_EQ(a.room.giftLinePaceMs.get(), 20u);
}

TEST(RoomSettings, WelcomeStyleRoundTripsAndTheMarkerIsOptional) {
  RoomNotices n{};
  // The greeting and its style share slot 0, divided by the marker.
  n.Set(0, "欢迎光临{style}font:italic 14pt 宋体;color:#00FF00");
  TRoomSettingsModel m;
  m.Open(Room(), n, 0, 50);
  EXPECT_EQ(m.controls.welcomeText, "欢迎光临");
  EXPECT_EQ(m.controls.welcome.font, "宋体");
  EXPECT_EQ(m.controls.welcome.shape, 2);
  EXPECT_EQ(m.controls.welcome.size, 14);
  EXPECT_EQ(m.controls.welcome.color, 0x00FF00u);
  EXPECT_FALSE(m.Ok().sendNotices);  // saved unchanged

  n.Set(0, "plain greeting");
  m.Open(Room(), n, 0, 50);
  EXPECT_EQ(m.controls.welcomeText, "plain greeting");
  EXPECT_EQ(m.controls.welcome.font, "宋体");
  EXPECT_EQ(m.controls.welcome.shape, 0);
  EXPECT_EQ(m.controls.welcome.size, 9);
  EXPECT_EQ(m.controls.welcome.color, 0xFF0000u);

  // A greeting of blanks empties the slot completely, with no style left behind.
  m.controls.welcomeText = "   ";
  auto a = m.Ok();
  EXPECT_EQ(a.notices.Get(0), "");
  EXPECT_TRUE(a.sendNotices);

  WelcomeStyle red;
  red.shape = 1;
  red.size = 12;
  // Red is the low byte here but comes first in the text, hence #FF0000.
  red.color = 0x0000FF;
  EXPECT_EQ(FormatWelcomeStyle(red), "font:bold 12pt 宋体;color:#FF0000");
  red.shape = -1;  // no shape chosen: the size still reads back
  EXPECT_EQ(ParseWelcomeStyle(FormatWelcomeStyle(red)).size, 12);
}

TEST(RoomSettings, StoredStylesOfAnyLengthAndALongGreeting) {
  for (std::size_t extra : {0u, 1u}) {  // styles of 93 and 94 bytes after the marker
    // 15 and 14 are the lengths of the text before and after the font name, so the name has 64 or
    // 65 letters and the style 93 or 94 bytes.
    std::string style = "font:bold 12pt " + std::string(93 - 15 - 14 + extra, 'F') + ";color:#FF0000";
    ASSERT_EQ(style.size(), 93 + extra);
    RoomNotices n{};
    n.Set(0, "hi{style}" + style);
    TRoomSettingsModel m;
    m.Open(Room(), n, 0, 50);
    EXPECT_EQ(m.controls.welcomeText, "hi") << extra;  // nothing of the style is left in the text
    EXPECT_EQ(m.controls.welcome.color, 0x0000FFu) << extra;
  }
  TRoomSettingsModel m;
  m.Open(Room(), RoomNotices{}, 0, 50);
  // The greeting alone already fills the 500 bytes, so it has to give way to the style that
  // follows it.
  m.controls.welcomeText = std::string(499, 'a') + "<";
  auto a = m.Ok();
  std::string slot = a.notices.Get(0);
  EXPECT_LE(slot.size(), 500u);
  EXPECT_NE(slot.find("{style}font:normal 9pt 宋体;color:#0000FF"), std::string::npos);  // the style fits whole
}

TEST(RoomSettings, RightsAcrossOpens) {
  TRoomSettingsModel m;
  m.Open(Room(), RoomNotices{}, 1060, 50);
  EXPECT_FALSE(m.controls.masterEnabled);
  EXPECT_FALSE(m.controls.nameEnabled);
  EXPECT_FALSE(m.controls.deputyEnabled[0]);
  // The same model is opened again: the first Open switched the name field off and this one does
  // not switch it back on.
  m.Open(Room(), RoomNotices{}, 0, 255);  // only the owner field comes back
  EXPECT_TRUE(m.controls.masterEnabled);
  EXPECT_FALSE(m.controls.nameEnabled);
  // Fresh models are used from here on so that nothing disabled earlier carries over.
  TRoomSettingsModel owner;
  owner.Open(Room(), RoomNotices{}, 0, 50);
  EXPECT_TRUE(owner.controls.deputyEnabled[1]);
  EXPECT_TRUE(owner.controls.passwordEnabled);
  TRoomSettingsModel deputy;
  deputy.Open(Room(), RoomNotices{}, 0, 49);
  EXPECT_FALSE(deputy.controls.deputyEnabled[0]);
  EXPECT_TRUE(deputy.controls.nameEnabled);
  TRoomSettingsModel castle;
  castle.Open(Room(), RoomNotices{}, 0, 100);
  EXPECT_FALSE(castle.controls.passwordEnabled);
}

TEST(RoomSettings, SingleFieldButtonsApplyOnlyChanges) {
  RoomRecord r = Room();
  r.hasPassword = 1;
  r.password.Set("secret");
  TRoomSettingsModel m;
  m.Open(r, RoomNotices{}, 0, 50);
  EXPECT_EQ(m.controls.password, "secret");
  m.controls.password = "  ";
  auto a = m.SetPassword();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->room.hasPassword, 0);
  // The first press updated the stored record, so the same blank password is no longer a change.
  EXPECT_FALSE(m.SetPassword());  // pressed again: nothing
  m.controls.password = " new ";
  a = m.SetPassword();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->room.password.Get(), "new");  // trimmed, like OK

  m.controls.deputies[2] = "x";  // not a number: the stored ID
  EXPECT_FALSE(m.SetOwner(2));
  // A typed 0 is a valid number and clears the deputy, unlike the x above.
  m.controls.deputies[2] = "0";
  EXPECT_EQ(m.SetOwner(2)->room.deputyIds[2].get(), 0);
  m.controls.name = std::string(49, 'n') + "厅";  // 51 bytes: the last character does not fit
  a = m.SetName();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->room.roomName.Get(), std::string(49, 'n'));
  // The speed button needs no speedChosen flag; pressing it is the choice, and the pace goes from
  // 200 to 100.
  m.controls.speed = 1;
  EXPECT_EQ(m.SetSpeed()->room.giftLinePaceMs.get(), 100u);
  EXPECT_FALSE(m.SetSpeed());
}

TEST(RoomSettings, SwitchesAndColours) {
  TRoomSettingsModel m;
  m.Open(Room(), RoomNotices{}, 0, 50);
  // The chat controls say hide while the record says allowed, so the two are inverted. The bet
  // control below maps straight across.
  EXPECT_FALSE(m.controls.hidePublicChat);
  EXPECT_TRUE(m.controls.hideTempNotices);  // the byte is 0
  m.controls.hidePublicChat = true;
  m.controls.bet = true;
  auto a = m.Ok();
  EXPECT_TRUE(a.sendRoom);
  EXPECT_EQ(a.room.publicChatAllowed, 0);
  EXPECT_EQ(a.room.diceAllowed, 1);
  EXPECT_EQ(ColorToHtmlHex(0x00FF00), "#00FF00");
  // The top byte is dropped and the other three are written in reverse: 12 34 56 becomes 563412.
  EXPECT_EQ(ColorToHtmlHex(0xFF123456u), "#563412");
  EXPECT_EQ(HtmlHexToColor("#563412"), 0x123456u);
  EXPECT_EQ(HtmlHexToColor("#zz"), 0u);
  EXPECT_EQ(FontSizeToIndex(14), 5);
  // A size that is not in the list falls back to index 1.
  EXPECT_EQ(FontSizeToIndex(13), 1);
}

}  // namespace
}  // namespace rk

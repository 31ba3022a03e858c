/*
 * Tests the parts below the menus: the mask switches kept in a settings file, the reply lists with
 * their editor, and the switch for automatic replies. Settings and replies share their files with
 * other sections, so a save must read the file first, change its own section and leave the rest
 * alone. TAutoReply holds no list; it takes its text from the TReply passed with each click.
 */
#include "client/MaskOffSet.h"
#include "client/Reply.h"

#include <gtest/gtest.h>

#include "client/tests/MemoryFiles.h"
#include "shared/IniFile.h"

namespace rk {
namespace {

TEST(MaskOffSet, LoadCompletesTheFileAndMenuClicksSave) {
  testing::MemoryFiles files;
  files.files["U\\Config.dat"] = "[Font]\r\nChat=宋体,9,0,0,0,0\r\n[MaskOff]\r\nPublicChat=1\r\n";
  TMaskOffSet m;
  m.SetFileName("U\\Config.dat");
  m.Load(files);
  EXPECT_TRUE(m.IsMasked(0));
  IniFile ini(files.files["U\\Config.dat"]);
  // Only one switch was in the file; Load wrote the missing ones, reading "0" where checked.
  EXPECT_EQ(ini.ReadSection("MaskOff").size(), 11u);
  EXPECT_EQ(ini.ReadString("MaskOff", "GiftXiannv"), "0");
  EXPECT_EQ(ini.ReadString("Font", "Chat"), "宋体,9,0,0,0,0");  // other sections stay
  // Returns the new state of the switch, so two clicks on the same item give true, then false.
  EXPECT_TRUE(m.MenuItemClick(1, files));
  EXPECT_FALSE(m.MenuItemClick(1, files));  // twice: off again
  EXPECT_EQ(IniFile(files.files["U\\Config.dat"]).ReadString("MaskOff", "PrivateChat"), "0");
  // Only the low seven bits count: -1 becomes 127, which is past the 11 switches and reads false,
  // while 128 becomes 0 and reads the first switch.
  for (std::int32_t index : {11, -1, 127}) EXPECT_FALSE(m.IsMasked(index)) << index;
  EXPECT_TRUE(m.IsMasked(128));  // an 8-bit index whose top bit is ignored
  TMaskOffSet fresh;
  EXPECT_FALSE(fresh.IsMasked(0));  // nothing loaded: every switch reads false
}

TEST(MaskOffSet, ASettingsFileThatCannotBeReadIsLeftAlone) {
  struct Unreadable : testing::MemoryFiles {
    bool ReadFile(const std::string&, std::string&) override { return false; }
  } files;
  const std::string config = "[Font]\r\nChat=宋体,9,0,0,0,0\r\n";
  files.files["U\\Config.dat"] = config;
  TMaskOffSet m;
  m.SetFileName("U\\Config.dat");
  m.Load(files);
  // The click returns the new state even though it cannot be stored.
  EXPECT_TRUE(m.MenuItemClick(0, files));
  EXPECT_FALSE(m.Save(files));
  EXPECT_EQ(files.files["U\\Config.dat"], config);
  EXPECT_TRUE(m.IsMasked(0));  // the switch still applies for this run
}

TEST(Reply, SectionsInFileOrderSavedAsNumbersAndTheMenu) {
  testing::MemoryFiles files;
  files.files["P\\Reply.dat"] = "[ShortCut]\r\n7=later\r\n3=" + std::string(30, 'x') + "\r\n[Auto]\r\n1=我不在\r\n";
  TReply shortcuts(ReplyKind::ShortCut, files, "P\\");
  ASSERT_EQ(shortcuts.Items().size(), 2u);
  EXPECT_EQ(shortcuts.GetText(0), "later");
  // A position past the end gives an empty text, not an error.
  EXPECT_EQ(shortcuts.GetText(5), "");
  auto menu = shortcuts.MenuCaptions();
  EXPECT_EQ(menu[1], std::string(21, 'x') + "...");
  EXPECT_EQ(menu[2], "-");
  EXPECT_EQ(menu[3], "编辑回复...");
  ASSERT_TRUE(shortcuts.Save());
  IniFile ini(files.files["P\\Reply.dat"]);
  EXPECT_EQ(ini.ReadSection("ShortCut"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(ini.ReadString("Auto", "1"), "我不在");
  TReply autos(ReplyKind::Auto, files, "P\\");
  EXPECT_EQ(autos.GetText(0), "我不在");

  testing::MemoryFiles none;
  TReply empty(ReplyKind::Auto, none, "P\\");
  EXPECT_TRUE(empty.Items().empty());
  EXPECT_EQ(empty.MenuCaptions(), (std::vector<std::string>{"-", "编辑回复..."}));
  // The save renumbered the keys 7 and 3 to 1 and 2, and the order stayed.
  EXPECT_EQ(TReply(ReplyKind::ShortCut, files, "P\\").MenuCaptions()[0], "later");
}

TEST(Reply, EditListAndInputLimits) {
  // Deleting "c" at 2 leaves a,b with 1 selected; deleting "a" at 0 leaves b, which moves into the
  // selected position.
  TReplyEditList l({"a", "b", "c"});
  l.Select(2);
  l.Delete();
  EXPECT_EQ(l.Selected(), 1);  // the new last item
  l.Select(0);
  l.Delete();
  EXPECT_EQ(l.Items(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(l.Selected(), 0);
  // Empty texts are not added.
  l.Add("");
  EXPECT_EQ(l.Items().size(), 1u);
  l.Add("d");
  // A new item becomes the selected one, so the Modify below changes "d".
  EXPECT_EQ(l.Selected(), 1);
  l.Modify("e");
  EXPECT_EQ(l.Items()[1], "e");
  l.Delete();
  l.Delete();
  l.Delete();  // empty: nothing
  EXPECT_TRUE(l.Items().empty());
  EXPECT_TRUE(ReplyInputFits(200));
  EXPECT_FALSE(ReplyInputFits(201));
}

TEST(Reply, AutoReplyOnAndOff) {
  testing::MemoryFiles files;
  files.files["P\\Reply.dat"] = "[Auto]\r\n1=我不在\r\n2=马上回来\r\n";
  TReply autos(ReplyKind::Auto, files, "P\\");
  TAutoReply a;
  // 1010 is the lowest level let through here; 1009 is turned away.
  EXPECT_EQ(a.ButtonClick(1009), TAutoReply::Button::VipOnly);
  EXPECT_EQ(a.ButtonClick(1010), TAutoReply::Button::ShowMenu);
  a.ItemClick(autos, 1, false);
  EXPECT_TRUE(a.On());
  EXPECT_EQ(a.Text(), "马上回来");
  EXPECT_EQ(a.Tag(), 0);
  EXPECT_STREQ(a.Caption(), "取消回复");
  EXPECT_EQ(a.ButtonClick(1010), TAutoReply::Button::SwitchedOff);  // no menu
  EXPECT_FALSE(a.On());
  EXPECT_EQ(a.Tag(), 1);
  a.ItemClick(autos, 0, false);
  // The last argument says whether the item was already checked; with true the click switches the
  // reply off.
  a.ItemClick(autos, 0, true);  // unchecked again
  EXPECT_FALSE(a.On());
  EXPECT_EQ(a.CheckedItem(), -1);
}

}  // namespace
}  // namespace rk

/*
 * Tests the controller behind the two reply menus, shortcut and automatic, on files held in
 * memory. A Room puts the reply file in place, builds the controller over it and supplies the VIP
 * level. Menu positions are the common key: replies come first in file order, then a separator,
 * then the edit item, and a click is judged by where it falls among these. Automatic reply also
 * keeps a switch and a chosen text, which decide the line to be sent.
 */
#include "client/ReplyController.h"

#include <gtest/gtest.h>

#include "client/tests/MemoryFiles.h"
#include "shared/IniFile.h"

namespace rk {
namespace {

using Kind = ReplyMenuItem::Kind;
using Action = TReplyController::Action;
const std::string kDat = "P\\Reply.dat";

struct Room {
  // An empty text creates no file at all, which is a different case from a file with empty
  // sections.
  explicit Room(std::string dat = {}, std::int32_t vipLevel = 1010) : vip(vipLevel) {
    if (!dat.empty()) files.files[kDat] = std::move(dat);
    // The level is read through this pointer at the time of the call, so a test can change vip
    // between clicks; a Room must therefore stay where it was built.
    c = std::make_unique<TReplyController>(files, "P\\", [this] { return vip; });
  }
  testing::MemoryFiles files;
  std::int32_t vip;
  std::unique_ptr<TReplyController> c;
};

std::vector<std::string> Captions(const std::vector<ReplyMenuItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.caption);
  return out;
}

TEST(ReplyController, MenusFromTheFile) {
  // Captions of up to 23 bytes stay whole, longer ones keep 21 bytes plus three dots. If byte 21
  // is the first half of a double-byte character, the second half is kept too: 20 letters and one
  // character make 22 bytes before the dots.
  const std::string x23(23, 'x'), x24(24, 'y'), x30(30, 'z');
  struct Case {
    const char* name;
    std::string dat;
    std::vector<std::string> shortcut, autos;  // captions without the last two items
  } cases[] = {
      {"no file", "", {}, {}},
      {"empty sections", "[ShortCut]\r\n[Auto]\r\n", {}, {}},
      {"23 bytes whole, 24 and 30 cut to 21", "[ShortCut]\r\n1=" + x23 + "\r\n2=" + x24 + "\r\n3=" + x30 + "\r\n",
       {x23, std::string(21, 'y') + "...", std::string(21, 'z') + "..."}, {}},
      {"a double-byte character across byte 21 stays whole",
       "[Auto]\r\n1=" + std::string(20, 'a') + "你好你好\r\n", {}, {std::string(20, 'a') + "你..."}},
      {"keys in file order whatever their names", "[ShortCut]\r\n7=seven\r\n3=three\r\nx=ex\r\n",
       {"seven", "three", "ex"}, {}},
      {"first of a duplicate key, an empty value kept", "[Auto]\r\n1=a\r\n1=b\r\n2=\r\n", {}, {"a", ""}},
      {"section names without case", "[shortcut]\r\n1=s\r\n[AUTO]\r\n1=我不在\r\n", {"s"}, {"我不在"}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Room r(tc.dat);
    // Adds the separator and the edit item, which end both menus even when there are no replies.
    auto expect = [](std::vector<std::string> v) {
      v.push_back("-");
      v.push_back("编辑回复...");
      return v;
    };
    const auto sm = r.c->ShortCutMenu(), am = r.c->AutoReplyMenu();
    EXPECT_EQ(Captions(sm), expect(tc.shortcut));
    EXPECT_EQ(Captions(am), expect(tc.autos));
    EXPECT_EQ(sm[sm.size() - 2].kind, Kind::Separator);
    EXPECT_EQ(sm.back().kind, Kind::Edit);
    // Written as i + 2 so that nothing is subtracted from an unsigned size; the last two items are
    // no radio items and are left out.
    for (std::size_t i = 0; i + 2 < am.size(); ++i) {
      EXPECT_TRUE(am[i].radio && !am[i].checked && am[i].enabled);
      EXPECT_FALSE(sm[0].radio);
    }
  }
}

TEST(ReplyController, ShortCutPositions) {
  Room r("[ShortCut]\r\n7=\\e105好\r\n3=two\r\n");
  // With two replies, positions 0 and 1 send, 2 is the separator and 3 opens the editor. Anything
  // beyond does nothing, including the huge value that -1 turns into as a size_t.
  struct Case {
    std::size_t position;
    Action action;
    std::string text;
  } cases[] = {{0, Action::Send, "\\e105好"}, {1, Action::Send, "two"}, {2, Action::Nothing, ""},
               {3, Action::EditReplies, ""}, {4, Action::Nothing, ""}, {std::size_t(-1), Action::Nothing, ""}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.position);
    const auto got = r.c->ShortCutClick(tc.position);
    EXPECT_EQ(got.action, tc.action);
    EXPECT_EQ(got.text, tc.text);
  }
  // The next save writes the keys as "1" and "2", the other section untouched.
  r.files.files[kDat] += "[Auto]\r\n9=a\r\n";
  ASSERT_TRUE(r.c->ShortcutReplies().Save());
  IniFile ini(r.files.files[kDat]);
  EXPECT_EQ(ini.ReadSection("ShortCut"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(ini.ReadString("ShortCut", "1"), "\\e105好");
  EXPECT_EQ(ini.ReadString("Auto", "9"), "a");
}

TEST(ReplyController, MissingFileGivesEmptyMenusAndTheFirstEditCreatesIt) {
  Room r;
  // Without replies the separator moves up to position 0 and the edit item to 1.
  EXPECT_EQ(r.c->ShortCutClick(0).action, Action::Nothing);  // the separator
  EXPECT_EQ(r.c->ShortCutClick(1).action, Action::EditReplies);
  EXPECT_EQ(r.c->AutoReplyItemClick(1), Action::EditReplies);
  EXPECT_EQ(r.c->AutoReplyButtonClick(), TAutoReply::Button::ShowMenu);
  EXPECT_EQ(r.c->AutoReplyItemClick(0), Action::Nothing);
  EXPECT_FALSE(r.c->AutoReplyOn());
  // Looking at the menus and clicking in them writes nothing; only Save creates the file.
  EXPECT_FALSE(r.files.FileExists(kDat));
  r.c->AutoReplies().SetItems({"忙"});
  ASSERT_TRUE(r.c->AutoReplies().Save());
  r.c->RepliesEdited(ReplyKind::Auto);
  EXPECT_EQ(IniFile(r.files.files[kDat]).ReadString("Auto", "1"), "忙");
  EXPECT_EQ(Captions(r.c->AutoReplyMenu()), (std::vector<std::string>{"忙", "-", "编辑回复..."}));
  EXPECT_TRUE(r.c->ShortcutReplies().Items().empty());  // the other list as it was
}

TEST(ReplyController, AutoReplySequences) {
  const std::string dat = "[Auto]\r\n1=我不在\r\n2=马上回来\r\n3=\r\n";
  // Steps: 'B' button (its answer), a digit: click at that menu position, 'E' edit confirmed.
  struct Case {
    // Each row runs in a fresh Room. For "B1B" the button shows the menu, the click at 1 switches
    // on with the second reply, and the next press switches off, which clears the check mark but
    // keeps the text.
    const char* steps;
    std::int32_t vip;
    std::vector<TAutoReply::Button> buttons;
    bool on;
    std::string text;
    int checked;  // the checked menu position afterwards, -1 none
  } cases[] = {
      {"B", 1009, {TAutoReply::Button::VipOnly}, false, "", -1},
      {"B1", 1010, {TAutoReply::Button::ShowMenu}, true, "马上回来", 1},
      // On with a reply, then the button again: off, without the menu.
      {"B1B", 1010, {TAutoReply::Button::ShowMenu, TAutoReply::Button::SwitchedOff}, false, "马上回来", -1},
      {"B11", 1010, {TAutoReply::Button::ShowMenu}, false, "马上回来", -1},  // the checked item again: off
      {"B01", 1010, {TAutoReply::Button::ShowMenu}, true, "马上回来", 1},    // radio: the other one
      {"B2", 1010, {TAutoReply::Button::ShowMenu}, true, "", 2},              // on, but nothing to send
      {"B3", 1010, {TAutoReply::Button::ShowMenu}, false, "", -1},            // the separator
      {"B0E", 1010, {TAutoReply::Button::ShowMenu}, true, "我不在", -1},      // rebuilt menu, switch kept
      {"B0B", 1009, {TAutoReply::Button::ShowMenu, TAutoReply::Button::VipOnly}, true, "我不在", 0},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.steps);
    Room r(dat, 1010);
    std::vector<TAutoReply::Button> buttons;
    for (const char* s = tc.steps; *s; ++s) {
      if (*s == 'B') {
        // The row's level applies from the last step or from any press after the first. In "B0B"
        // the first press still sees 1010 and the last one 1009, which is refused and leaves the
        // reply switched on.
        if (s[1] == '\0' || s != tc.steps) r.vip = tc.vip;
        buttons.push_back(r.c->AutoReplyButtonClick());
      } else if (*s == 'E') {
        r.c->RepliesEdited(ReplyKind::Auto);
      } else {
        r.c->AutoReplyItemClick(static_cast<std::size_t>(*s - '0'));
      }
    }
    EXPECT_EQ(buttons, tc.buttons);
    EXPECT_EQ(r.c->AutoReplyOn(), tc.on);
    EXPECT_EQ(r.c->AutoReplyText(), tc.text);
    EXPECT_EQ(r.c->AutoReplyTag(), tc.on ? 0 : 1);
    EXPECT_STREQ(r.c->AutoReplyCaption(), tc.on ? "取消回复" : "自动回复");
    const auto menu = r.c->AutoReplyMenu();
    // A checked value of -1 equals no position, so it demands that no item is checked.
    for (std::size_t i = 0; i < menu.size(); ++i) EXPECT_EQ(menu[i].checked, static_cast<int>(i) == tc.checked) << i;
    const std::string line = r.c->AutoReplyLine("font:10pt 宋体; color:#000000");
    // Nothing is sent when the switch is off, nor when the chosen reply is empty although the
    // switch is on.
    EXPECT_EQ(line, tc.on && !tc.text.empty()
                        ? "<FONT STYLE=\"font:10pt 宋体; color:#000000\">" + tc.text + "</FONT>"
                        : "");
  }
}

TEST(ReplyController, ReplyTextWithPercentSignsIsNotAFormat) {
  // Percent signs in the reply and in the style must come out unchanged, so neither may be used as
  // a format string.
  Room r("[Auto]\r\n1=100%s %d %1:s\r\n");
  r.c->AutoReplyButtonClick();
  r.c->AutoReplyItemClick(0);
  EXPECT_EQ(r.c->AutoReplyLine("a%sb"), "<FONT STYLE=\"a%sb\">100%s %d %1:s</FONT>");
}

}  // namespace
}  // namespace rk

namespace rk {
namespace {

TEST(ReplyController, ASaveOverADoubledSectionReadsBackAsSaved) {
  Room r("[Auto]\r\n1=first\r\n[ShortCut]\r\n1=s\r\n[Auto]\r\n1=stale\r\n2=stale too\r\n");
  ASSERT_EQ(r.c->AutoReplies().Items(), std::vector<std::string>{"first"});  // the first copy counts
  ASSERT_TRUE(r.c->AutoReplies().Save());
  // A second controller reads the saved text, so the result comes from the file and not from the
  // first one's memory. The stale copy of the section must not come to light again.
  Room again(r.files.files[kDat]);
  EXPECT_EQ(again.c->AutoReplies().Items(), std::vector<std::string>{"first"});
  EXPECT_EQ(again.c->ShortcutReplies().Items(), std::vector<std::string>{"s"});
}

}  // namespace
}  // namespace rk

namespace rk {
namespace {

TEST(ReplyController, AFileThatCannotBeReadIsNotOverwritten) {
  struct Unreadable : testing::MemoryFiles {
    // The file exists but reading fails, unlike a missing file, which Save may create.
    bool ReadFile(const std::string&, std::string&) override { return false; }
  } files;
  files.files[kDat] = "[ShortCut]\r\n1=s\r\n[Auto]\r\n1=a\r\n";
  TReplyController c(files, "P\\", [] { return 1010; });
  EXPECT_TRUE(c.AutoReplies().Items().empty());
  c.AutoReplies().SetItems({"new"});
  // A save has to carry over the other section. Without having read it, writing would lose the
  // shortcut reply, so Save reports failure instead.
  EXPECT_FALSE(c.AutoReplies().Save());
  EXPECT_EQ(files.files[kDat], "[ShortCut]\r\n1=s\r\n[Auto]\r\n1=a\r\n");
}

}  // namespace
}  // namespace rk

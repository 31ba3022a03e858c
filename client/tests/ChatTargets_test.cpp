/*
 * Checks who a chat line is addressed to and how such lines are written as HTML. The target box
 * keeps "大家", id 0, as its first entry, and the whisper flag depends on the selected target. The
 * formatting tests compare whole strings, so link form, escaping and class names are all fixed by
 * them.
 */
#include "client/ChatTargets.h"

#include <gtest/gtest.h>

#include "client/tests/MemoryFiles.h"
#include "shared/FormatInfo.h"

namespace rk {
namespace {

TEST(ChatTargets, EverybodyDisablesTheWhisperAndAUserEnablesIt) {
  TChatTargets t;
  EXPECT_EQ(t.TargetId(), 0);
  EXPECT_EQ(t.TargetName(), "大家");
  EXPECT_FALSE(t.WhisperEnabled());
  t.SetWhisperChecked(true);
  // The request is dropped while everybody is the target, so the flag can be set only after a user
  // has been selected.
  EXPECT_FALSE(t.WhisperChecked());
  t.SelectTarget(1234, "Nick");
  EXPECT_TRUE(t.WhisperEnabled());
  t.SetWhisperChecked(true);
  EXPECT_TRUE(t.Whisper());
  // Going back to everybody clears the check as well as disabling it, so it does not come back by
  // itself with the next user.
  t.SelectIndex(0);
  EXPECT_FALSE(t.WhisperChecked());
  EXPECT_FALSE(t.WhisperEnabled());
}

TEST(ChatTargets, SelectRenameAndRemoveSequences) {
  TChatTargets t;
  t.SelectTarget(1234, "Nick");
  // Selecting a known id again reuses its entry, so the box still holds two.
  t.SelectTarget(1234, "Nick");
  EXPECT_EQ(t.Items(), (std::vector<std::string>{"大家", "Nick"}));
  EXPECT_EQ(t.SelectedIndex(), 1);

  // A blank name for an unknown ID adds nothing and leaves no selection, but names the recipient.
  t.SelectTarget(77, " \t");
  EXPECT_EQ(t.Items().size(), 2u);
  EXPECT_EQ(t.SelectedIndex(), -1);
  EXPECT_EQ(t.TargetId(), 77);

  // Removing an ID that is not in the box changes nothing, also without a selection.
  t.RemoveTarget(77);
  EXPECT_EQ(t.TargetId(), 77);
  EXPECT_EQ(t.SelectedIndex(), -1);

  t.SelectTarget(1234, "Nick");
  // Renaming the selected user changes both the entry in the box and the current target name.
  t.RenameTarget(1234, "Neo");
  EXPECT_EQ(t.TargetName(), "Neo");
  EXPECT_EQ(t.Items()[1], "Neo");

  t.SelectTarget(55, "Five");
  t.RemoveTarget(1234);  // an entry before the selection: the selection keeps its user
  EXPECT_EQ(t.TargetId(), 55);
  EXPECT_EQ(t.Items()[static_cast<std::size_t>(t.SelectedIndex())], "Five");
  t.RemoveTarget(55);  // the selected user: back to everybody
  EXPECT_EQ(t.TargetId(), 0);
  EXPECT_EQ(t.TargetName(), "大家");
  EXPECT_EQ(t.Items(), (std::vector<std::string>{"大家"}));
  // The entry for everybody cannot be removed.
  t.RemoveTarget(0);
  EXPECT_EQ(t.Items().size(), 1u);
}

TEST(ChatTargets, EchoPrefixes) {
  EXPECT_EQ(EchoPrefix(0, "大家", false), "<FONT class=\"nickrgb\">您 对 大家 说:</FONT> ");
  EXPECT_EQ(EchoPrefix(1234, "Nick", true),
            "<FONT class=\"red\">您 对 </FONT><a href=\"id:1234:Nick\" class=\"red\">Nick(1234)</a>"
            "<FONT class=\"red\"> 悄悄说: </FONT>");
  // Inside the href the quote must be escaped or it would end the attribute; in the visible text
  // it may stay, and only the angle brackets are replaced.
  EXPECT_EQ(EchoPrefix(5, "a\"<b>", false),
            "<FONT class=\"nickrgb\">您 对 </FONT><a href=\"id:5:a&quot;&lt;b&gt;\" class=\"nickrgb\">a\"&lt;b&gt;(5)</a>"
            "<FONT class=\"nickrgb\"> 说:</FONT> ");
}

// A fixed clock that only serves to fill the format context; no time appears in the expected
// lines.
struct Clock : IClock {
  std::uint32_t TickCount() override { return 1; }
  LocalTime Now() override { return {2026, 1, 2, 3, 4, 5, 0}; }
};

TEST(ChatTargets, ColorWordLinesToAUserAndToEverybody) {
  Clock clock;
  testing::MemoryFiles files;
  files.files["C:\\Room\\Dat\\50.gif"] = "";
  FormatContext ctx{"C:\\Room\\", clock, files};
  ColorWordLine l;
  l.speakerName = "A<b>";
  l.speakerId = 9;
  l.speakerRole = 50;
  l.speakerSeal = 2003;
  l.targetName = "T";
  l.targetId = 8;
  // The body is already HTML and goes in unchanged, whereas the speaker's name is escaped.
  l.body = "<img src=\"w.gif\">";
  EXPECT_EQ(FormatPublicChatLine(ctx, l),
            "<img src=\"C:\\Room\\Seal\\3.png\"><img src=\"C:\\Room\\Dat\\50.gif\">"
            "<a href=\"id:9:A&lt;b&gt;\" class=\"nickrgb\">A&lt;b&gt;(9)</a><FONT class=\"nickrgb\"> 对 </FONT>"
            "<a href=\"id:8:T\" class=\"nickrgb\">T</a><FONT class=\"nickrgb\"> 说: </FONT><img src=\"w.gif\">");
  // With id 0 the target is written as plain "大家" without a link, and the name "T" still in the
  // record is not used. Seal -1 adds no picture, and neither does role 1, which has no file in
  // Dat.
  l.targetId = 0;
  l.speakerSeal = -1;
  l.speakerRole = 1;
  EXPECT_EQ(FormatPublicChatLine(ctx, l),
            "<a href=\"id:9:A&lt;b&gt;\" class=\"nickrgb\">A&lt;b&gt;(9)</a><FONT class=\"nickrgb\"> 对 大家 </FONT>"
            "<FONT class=\"nickrgb\"> 说: </FONT><img src=\"w.gif\">");
}

}  // namespace
}  // namespace rk

// The horn, system-notice and temporary-notice dialogs under Wine: typed text reaching the room's
// callback in the send form, the length boxes (nothing sent, the text kept), an empty editor, the
// font applied and written to the user's settings once, forwarding without showing, and Esc or the
// close box hiding the dialog unsent.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "client/UserFont.h"
#include "client/UserStore.h"
#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/HallPlatform.h"
#include "client/win/LabaForm.h"
#include "client/win/RoomNoticeForm.h"
#include "client/win/SystemNoticeForm.h"
#include "shared/IniFile.h"
#include "shared/win/Win32Platform.h"
#include "ui/win/Answers.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

// Opening tag of a horn message in the default face and colour; the tests add the text and the
// closing tag.
const std::string kStyle = "<FONT STYLE=\"font:10pt 宋体; color=#000000\">";

// The recorder, keeping each box's owner and icon as well.
class BoxRecorder : public ui::AnswerRecorder {
 public:
  struct Box {
    HWND owner;
    UINT icon;
  };
  std::vector<Box> boxes;
  int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT icon, UINT buttons,
                 int defaultButton) override {
    // Noted before the base class answers, so the boxes stay in the order in which they were asked
    // for.
    boxes.push_back({owner, icon});
    return AnswerRecorder::MessageBox(owner, text, caption, icon, buttons, defaultButton);
  }
};

// Counts the writes of the user's settings file.
class CountingFiles : public IFileSystem {
 public:
  bool FileExists(const std::string& path) override { return real.FileExists(path); }
  bool ReadFile(const std::string& path, std::string& bytes) override { return real.ReadFile(path, bytes); }
  bool WriteFile(const std::string& path, std::string_view bytes) override {
    // Counts attempts, so a write that fails is counted as well.
    ++writes;
    return real.WriteFile(path, bytes);
  }
  win::Win32FileSystem real;
  int writes = 0;
};

// Gives each test a temporary folder with the settings of user 1001, that user's fonts and a
// visible room window to own the dialogs. The tests do not free the dialogs they create; TearDown
// frees only the room.
class ComposeFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.Write("Users\\lastlogin.txt", "");
    // There is no Font section, so the fonts start at their defaults and a font found in the file
    // later was written during the test.
    folder.Write("Users\\1001\\Config.dat", "[user]\r\nisp=0\r\n");
    store = std::make_unique<UserStore>(folder.path(), files, dirs, dpapi);
    fonts = std::make_unique<UserFonts>(*store);
    fonts->Load("1001");
    room = new ui::Form;
    room->SetBounds(100, 100, 700, 500);
    room->Show();
  }
  void TearDown() override { ui::Form::Free(room); }
  // Shows the dialog and waits for its editor.
  void Open(TComposeForm* dlg) {
    dlg->Show();
    // The editor becomes ready only while messages are processed, so the queue is pumped. A failed
    // assertion here leaves this helper, not the calling test.
    ASSERT_TRUE(test::PumpUntil(app, [&] { return dlg->editorReady() && IsWindowVisible(dlg->hwnd()); }));
  }
  void Type(TComposeForm* dlg, std::u16string_view text) {
    // Sent straight to the editor window, one UTF-16 unit at a time, so each character has been
    // handled before the next one goes.
    for (char16_t c : text) SendMessageW(dlg->htmlchtdt->editor().hwnd(), WM_CHAR, c, 1);
  }
  void PostKey(HWND to, int vk) {
    // Posted rather than sent, so the key passes through the application's message loop; Settle
    // then lets it be handled.
    PostMessageW(to, WM_KEYDOWN, vk, 1);
    test::Settle(app);
  }
  std::string StoredFont(const char* key) {
    std::string bytes;
    // Reads the file itself, so the result is what was stored and not what UserFonts holds in
    // memory.
    files.real.ReadFile(folder.path() + "Users\\1001\\Config.dat", bytes);
    return IniFile(bytes).ReadString("Font", key);
  }

  ui::Application app;
  BoxRecorder answers;
  test::PictureFolder folder;
  CountingFiles files;
  win::Win32Directories dirs;
  win::DpapiProtector dpapi;
  // Members are destroyed in reverse order, so the fonts go before the store they were built on,
  // and the store before the files, directories and protector it was given.
  std::unique_ptr<UserStore> store;
  std::unique_ptr<UserFonts> fonts;
  ui::Form* room = nullptr;
  std::vector<std::string> sent;
};

TEST_F(ComposeFormsTest, HornSendsTypedTextWithWorldOffAndKeepsIt) {
  ASSERT_TRUE(fonts->Set(UserFontKind::Laba, "宋体,14,0,0,0,0"));  // the horn stays at 10 points
  // Taken after Set, so that storing the font is not counted against opening the dialog.
  const int writes = files.writes;
  auto* dlg = new TfrmLaba(room, room->hwnd(), fonts.get(), folder.path());
  // The world flag is joined to the text, so one comparison covers both arguments.
  dlg->OnSend = [&](const std::string& html, bool world) { sent.push_back(html + (world ? "|1" : "|0")); };
  Open(dlg);
  EXPECT_EQ(dlg->Text(), "小喇叭");
  EXPECT_FALSE(dlg->CheckBoxWorldLaba->visible());
  EXPECT_TRUE(dlg->CheckBoxLaba->checked());
  EXPECT_FALSE(dlg->pnlFont->visible());
  // The size box is hidden because the horn's size is fixed: the bar still holds the stored 14
  // points, while the message goes out at 10.
  EXPECT_FALSE(dlg->frmFont->cmbFontSize->visible());
  EXPECT_EQ(dlg->frmFont->Spec(), "宋体,14,0,0,0,0");
  EXPECT_EQ(files.writes, writes);  // opening writes nothing
  dlg->btnOK->Click();  // empty: nothing, no box
  EXPECT_TRUE(sent.empty());
  Type(dlg, u"大家好 <a>");
  ui::SnapshotWindow(*dlg, "laba");
  dlg->btnOK->Click();
  // The typed angle brackets are escaped in the message, but the editor still returns them as
  // plain characters.
  ASSERT_EQ(sent, std::vector<std::string>{kStyle + "大家好 &lt;a&gt;</FONT>|0"});
  EXPECT_EQ(dlg->htmlchtdt->Text(), "大家好 <a>");  // kept after sending
  PostKey(dlg->htmlchtdt->editor().hwnd(), VK_RETURN);  // Enter sends too
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_TRUE(answers.log.empty());

  // Without a callback nothing happens.
  dlg->OnSend = nullptr;
  // The text is still in the editor, so here it is the absent callback, not an empty message, that
  // is being tried.
  dlg->btnOK->Click();
  EXPECT_TRUE(answers.log.empty());
}

TEST_F(ComposeFormsTest, LengthLimitsGiveTheirBoxesAndSendNothing) {
  auto* horn = new TfrmLaba(room, room->hwnd(), fonts.get(), folder.path());
  auto* sys = new TfrmSystemNotice(room, room->hwnd(), fonts.get(), folder.path());
  auto* notice = new TfrmRoomNotice(room, room->hwnd(), fonts.get(), folder.path());
  horn->OnSend = [&](const std::string& html, bool) { sent.push_back(html); };
  sys->OnSend = [&](const std::string& html) { sent.push_back(html); };
  notice->OnSend = [&](const std::string& html) { sent.push_back(html); };
  struct Case {
    TComposeForm* dlg;
    ui::Button* send;
    // Length of the text, in single-byte characters. The horn's wrapper takes 51 bytes, counting
    // two per Chinese character: 44 before the text and 7 after it. So 199 bytes make exactly 250,
    // and 200 make 251.
    std::size_t bytes;
    bool sends;
    // Read only when the send is refused, so it is null for the cases that go through.
    const char* caption;
    UINT icon;
  } cases[] = {
      // The horn's 250-byte request field takes the font wrapper too: 199 bytes of text is the most.
      {horn, horn->btnOK, 199, true, nullptr, 0},
      {horn, horn->btnOK, 200, false, "提示", MB_ICONWARNING},
      {horn, horn->btnOK, 201, false, "提示", MB_ICONWARNING},
      {sys, sys->btnSendNotice, 120, true, nullptr, 0},
      {sys, sys->btnSendNotice, 201, false, "提示", MB_ICONWARNING},
      {notice, notice->btnOK, 800, true, nullptr, 0},
      {notice, notice->btnOK, 801, false, "错误", MB_ICONERROR},
  };
  for (TComposeForm* d : {static_cast<TComposeForm*>(horn), static_cast<TComposeForm*>(sys),
                          static_cast<TComposeForm*>(notice)})
    Open(d);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dlg->Text()) + " " + std::to_string(c.bytes));
    // All three records are emptied for each case, so that index 0 below belongs to this case
    // alone.
    sent.clear();
    answers.log.clear();
    answers.boxes.clear();
    c.dlg->htmlchtdt->SetText(std::string(c.bytes, 'x'));
    // Shows that the editor took the whole text, so a refusal comes from the send and not from the
    // editor cutting it short.
    ASSERT_EQ(c.dlg->htmlchtdt->GetTextLength(), static_cast<std::int32_t>(c.bytes));
    c.send->Click();
    if (c.sends) {
      ASSERT_EQ(sent.size(), 1u);
      // The opening tag is left out of the search because the horn's point size differs from that
      // of the notices.
      EXPECT_NE(sent[0].find(std::string(c.bytes, 'x') + "</FONT>"), std::string::npos);
      EXPECT_TRUE(answers.log.empty());
    } else {
      EXPECT_TRUE(sent.empty());
      ASSERT_EQ(answers.log, std::vector<std::string>{std::string("MessageBox|") + c.caption +
                                                      "|您输入的字数超过最大字符限制！"});
      EXPECT_EQ(answers.boxes[0].icon, c.icon);
      EXPECT_EQ(answers.boxes[0].owner, c.dlg->hwnd());
      EXPECT_EQ(c.dlg->htmlchtdt->GetTextLength(), static_cast<std::int32_t>(c.bytes));  // kept for editing
    }
  }
  // Enter over the temporary notice's limit gives the same error box.
  answers.log.clear();
  notice->htmlchtdt->SetText(std::string(801, 'x'));
  sent.clear();
  PostKey(notice->htmlchtdt->editor().hwnd(), VK_RETURN);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(answers.log, std::vector<std::string>{"MessageBox|错误|您输入的字数超过最大字符限制！"});
}

TEST_F(ComposeFormsTest, SystemNoticeCarriesThePrefixAndTheVisibleFontBar) {
  auto* dlg = new TfrmSystemNotice(room, room->hwnd(), fonts.get(), folder.path());
  dlg->OnSend = [&](const std::string& html) { sent.push_back(html); };
  Open(dlg);
  EXPECT_EQ(dlg->Text(), "系统公告");
  EXPECT_TRUE(dlg->pnlFont->visible());
  Type(dlg, u"停机维护");
  ui::SnapshotWindow(*dlg, "system_notice");
  dlg->btnSendNotice->Click();
  ASSERT_EQ(sent.size(), 1u);
  // The prefix stands in front of the FONT tag, outside the wrapper around the typed text.
  EXPECT_EQ(sent[0], std::string(SystemNoticePrefix()) + "<FONT STYLE=\"font:9pt 宋体; color=#000000\">停机维护</FONT>");
}

TEST_F(ComposeFormsTest, FontChoiceIsAppliedAndStoredOnce) {
  auto* dlg = new TfrmLaba(room, room->hwnd(), fonts.get(), folder.path());
  dlg->OnSend = [&](const std::string& html, bool) { sent.push_back(html); };
  Open(dlg);
  dlg->btn2->Click();
  EXPECT_TRUE(dlg->pnlFont->visible());
  // Taken after opening, so only the writes caused by the font bar are counted.
  const int before = files.writes;
  dlg->frmFont->btnBoldClick();
  EXPECT_EQ(files.writes, before + 1);
  // The fields begin with face, size, colour, bold and italic. The size stored is the default 9,
  // although the horn sends at 10.
  EXPECT_EQ(StoredFont("Laba"), "宋体,9,0,1,0,0");
  EXPECT_EQ(fonts->Get(UserFontKind::Laba), "宋体,9,0,1,0,0");
  EXPECT_EQ(StoredFont("RoomNotice"), kDefaultFontText);
  // The same font again writes nothing.
  dlg->frmFont->SetFontSpec("宋体,9,0,1,0,0");
  // Reports the font a second time by calling the handler directly; since it equals the stored
  // one, the count stays at one write.
  dlg->FontChanged(dlg->frmFont->GetFont(), dlg->frmFont->Spec());
  EXPECT_EQ(files.writes, before + 1);
  Type(dlg, u"粗");
  dlg->btnOK->Click();
  // The horn is always 10 points.
  ASSERT_EQ(sent, std::vector<std::string>{"<FONT STYLE=\"font:bold 10pt 宋体; color=#000000\">粗</FONT>"});

  // A dialog made later starts in the stored font.
  auto* again = new TfrmLaba(room, room->hwnd(), fonts.get(), folder.path());
  Open(again);
  EXPECT_TRUE(again->frmFont->GetFont().bold);
  EXPECT_EQ(again->htmlchtdt->FontStyle, "font:bold 10pt 宋体; color=#000000");

  // Without settings (nobody logged in) the font only lasts for the run.
  UserFonts none(*store);
  auto* loose = new TfrmRoomNotice(room, room->hwnd(), &none, folder.path());
  Open(loose);
  const int now = files.writes;
  loose->frmFont->btnItalicClick();
  EXPECT_EQ(files.writes, now);
  EXPECT_EQ(none.Get(UserFontKind::RoomNotice), "宋体,9,0,0,1,0");
}

TEST_F(ComposeFormsTest, ForwardingSendsWithoutShowingAndLeavesTheDraft) {
  auto* dlg = new TfrmRoomNotice(room, room->hwnd(), fonts.get(), folder.path());
  dlg->OnSend = [&](const std::string& html) { sent.push_back(html); };
  Open(dlg);
  Type(dlg, u"草稿");
  // Closing only hides the dialog: the object, its editor and the draft in it are used again
  // below.
  dlg->Close();
  ASSERT_FALSE(IsWindowVisible(dlg->hwnd()));
  dlg->SendForwarded("转发 &lt;b&gt;<BR>下一行");
  ASSERT_EQ(sent.size(), 1u);
  // The line break turns into a space, while the text's own entities pass through without being
  // escaped a second time.
  EXPECT_EQ(sent[0], "<FONT STYLE=\"font:9pt 宋体; color=#000000\">转发 &lt;b&gt; 下一行</FONT>");
  EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
  EXPECT_EQ(dlg->htmlchtdt->Text(), "草稿");
  // Too long: the error box over the room window, nothing sent.
  sent.clear();
  dlg->SendForwarded(std::string(801, 'y'));
  EXPECT_TRUE(sent.empty());
  ASSERT_EQ(answers.log, std::vector<std::string>{"MessageBox|错误|您输入的字数超过最大字符限制！"});
  // The dialog is hidden, so the room window owns the box; when the dialog is showing, the dialog
  // owns it.
  EXPECT_EQ(answers.boxes[0].owner, room->hwnd());
  dlg->SendForwarded("");
  EXPECT_TRUE(sent.empty());
  dlg->Show();
  ASSERT_TRUE(test::PumpUntil(app, [&] { return IsWindowVisible(dlg->hwnd()) != 0; }));
  EXPECT_EQ(dlg->Text(), "临时公告");
  ui::SnapshotWindow(*dlg, "room_notice");

  // A forward right after creation, before the editor is ready, is in the kept font too.
  ASSERT_TRUE(fonts->Set(UserFontKind::RoomNotice, "黑体,12,255,0,1,0"));
  auto* fresh = new TfrmRoomNotice(room, room->hwnd(), fonts.get(), folder.path());
  fresh->OnSend = [&](const std::string& html) { sent.push_back(html); };
  // No messages have been pumped since the dialog was made. If the editor were ready already, the
  // early forward would not be tested.
  ASSERT_FALSE(fresh->editorReady());
  fresh->SendForwarded("早");
  ASSERT_EQ(sent, std::vector<std::string>{"<FONT STYLE=\"font:italic 12pt 黑体; color=#ff0000\">早</FONT>"});
  ASSERT_TRUE(test::PumpUntil(app, [&] { return fresh->editorReady(); }));
  // Once ready, the editor has the same font that the early forward was sent in.
  EXPECT_EQ(fresh->htmlchtdt->FontStyle, "font:italic 12pt 黑体; color=#ff0000");
}

TEST_F(ComposeFormsTest, EmoticonButtonOpensThePickerAtItsPressAndInsertsThePick) {
  std::string dir = RK_EDITOR_PICTURES;
  // The folder path may come from the build with forward slashes, while the dialog is given
  // Windows separators.
  for (char& c : dir)
    if (c == '/') c = '\\';
  auto* dlg = new TfrmRoomNotice(room, room->hwnd(), fonts.get(), dir);
  dlg->OnSend = [&](const std::string& html) { sent.push_back(html); };
  std::vector<POINT> picks;
  // Takes the place of the picker: it notes the point and inserts a picture at once, while the
  // click is still being handled.
  dlg->OnPickEmotion = [&](POINT at) {
    picks.push_back(at);
    dlg->InsertEmotion("5.gif");
  };
  Open(dlg);
  test::PostClick(app, *dlg->btnEmotion, 10, 7);
  ASSERT_EQ(picks.size(), 1u);
  POINT expected{10, 7};
  // The click was given relative to the button, but the callback receives screen coordinates, so
  // the expected point is converted.
  ClientToScreen(dlg->btnEmotion->hwnd(), &expected);
  EXPECT_EQ(picks[0].x, expected.x);
  EXPECT_EQ(picks[0].y, expected.y);
  Type(dlg, u"好");
  dlg->btnOK->Click();
  // The picture is sent as a text code, and the character typed after the pick follows it, so the
  // caret ends up behind the inserted picture.
  EXPECT_EQ(sent, std::vector<std::string>{"<FONT STYLE=\"font:9pt 宋体; color=#000000\">\\e105好</FONT>"});
}

TEST_F(ComposeFormsTest, EscAndTheCloseBoxHideWithoutSending) {
  auto* horn = new TfrmLaba(room, room->hwnd(), fonts.get(), folder.path());
  auto* notice = new TfrmRoomNotice(room, room->hwnd(), fonts.get(), folder.path());
  horn->OnSend = [&](const std::string& html, bool) { sent.push_back(html); };
  notice->OnSend = [&](const std::string& html) { sent.push_back(html); };
  Open(horn);
  // There must be text in the editor, because an empty message would not be sent anyway and the
  // check would prove nothing.
  Type(horn, u"不发");
  PostKey(horn->htmlchtdt->editor().hwnd(), VK_ESCAPE);
  EXPECT_FALSE(IsWindowVisible(horn->hwnd()));
  Open(notice);
  Type(notice, u"不发");
  // This is the command Windows sends when the close box is clicked.
  SendMessageW(notice->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  test::Settle(app);
  EXPECT_FALSE(IsWindowVisible(notice->hwnd()));
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(answers.log.empty());
  // Reused: shown again with the text kept.
  horn->Show();
  test::Settle(app);
  EXPECT_EQ(horn->htmlchtdt->Text(), "不发");
}

}  // namespace
}  // namespace rk

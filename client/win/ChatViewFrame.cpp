/*
 * Builds the chat area of a room, with a tip panel, a public and a private message pane, a font
 * bar, a tool bar and the editor, and routes its clicks. The recipient state lives in targets_;
 * handlers change it there and ShowTargets copies it back to the controls. A line from the editor
 * passes through SendText, which echoes it in the private pane and then hands it to OnSendChat.
 * The other outward actions also leave through callbacks, some of which may stay unset. Reply
 * menus are filled from outside through FillShortCutReply and FillAutoReply.
 */
#include "client/win/ChatViewFrame.h"

#include <commctrl.h>

#include "client/DirtyWords.h"
#include "client/MaskOffSet.h"
#include "client/Reply.h"
#include "shared/FormatInfo.h"
#include "shared/win/Win32Platform.h"
#include "ui/Look.h"

namespace rk {
namespace {

const char kEverybody[] = "大家";

// A panel in the colour of a look key (the system's skin names).
ui::Panel* SkinPanel(ui::Control* parent, const char* name, const char* skin, ui::Align align, int size) {
  // The size goes in as both width and height, so one call serves strips on any edge; the
  // client-aligned pane passes 0.
  auto* p = new ui::Panel(parent);
  p->Name = name;
  p->SetColor(ui::Look(skin).Color(ui::LookColor::Face));
  p->SetBounds(0, 0, size, size);
  p->SetAlign(align);
  return p;
}

// A tool button with a short caption and its full text as the hint, as wide as its caption.
ui::Button* ToolButton(ui::Control* parent, const char* name, const char* caption, const char* hint, int& x) {
  auto* b = new ui::Button(parent, caption);
  b->Name = name;
  b->SetHint(hint);
  // The width counts bytes, not characters: a caption of 4 bytes gives 4 * 6 + 4 = 28 pixels, and
  // x moves on by 29, which leaves a one-pixel gap.
  const int w = static_cast<int>(std::char_traits<char>::length(caption)) * 6 + 4;
  b->SetBounds(x, 3, w, 21);
  x += w + 1;
  return b;
}

// An entry made without a handler keeps an empty OnClick.
ui::PopupMenu::Item MenuItem(std::string caption, std::function<void()> onClick = {}) {
  ui::PopupMenu::Item item;
  item.caption = std::move(caption);
  item.OnClick = std::move(onClick);
  return item;
}

}  // namespace

TframeChatView::TframeChatView(ui::Control* parent, const std::string& programDir,
                               const std::wstring& templateLibrary)
    : ui::Panel(parent), programDir_(programDir) {
  Name = "frameChatView";
  SetBounds(0, 0, 520, 460);
  const std::wstring folder = ui::Wide(programDir);
  // The file name is appended without a separator, so programDir has to end in a backslash. Both
  // message panes get the same library.
  const std::wstring library = templateLibrary.empty() ? folder + L"ArtPack.dll" : templateLibrary;

  pnlTop = new TRollingTipPanel(this, folder);
  pnlTop->SetBounds(0, 0, 520, 64);
  pnlTop->SetAlign(ui::Align::Top);
  SkinPanel(this, "pnlTopSplit", "panel_chat_bottom", ui::Align::Top, 3);
  pnlBottom = SkinPanel(this, "pnlBottom", "panel_chat_bottom", ui::Align::Bottom, 90);
  pnlCenter = new ui::Panel(this);
  pnlCenter->Name = "pnlCenter";
  pnlCenter->SetAlign(ui::Align::Client);

  // Tool bar.
  bsknpnlToolBar = SkinPanel(pnlBottom, "bsknpnlToolBar", "panel_room_chat_toolbar", ui::Align::Top, 27);
  lblTo = new ui::Label(bsknpnlToolBar);
  lblTo->SetText("对");
  lblTo->SetBounds(3, 7, 14, 14);
  cbbNickNameTo = new ui::ComboBox(bsknpnlToolBar, false);
  cbbNickNameTo->Name = "cbbNickNameTo";
  cbbNickNameTo->SetBounds(17, 3, 74, 200);
  ckStealthily = new ui::CheckBox(bsknpnlToolBar, "悄悄话");
  ckStealthily->Name = "ckStealthily";
  ckStealthily->SetBounds(93, 5, 58, 18);
  ckStealthily->SetEnabled(false);
  // Carries the left edge of the next button; each ToolButton call advances it, so the order of
  // the calls is the order on the bar, and ckScroll lands after the last one.
  int x = 152;
  btnSelectFont = ToolButton(bsknpnlToolBar, "btnSelectFont", "字体", "字体", x);
  btnSelectEmotion = ToolButton(bsknpnlToolBar, "btnSelectEmotion", "表情", "表情", x);
  btnVIPEmotion = ToolButton(bsknpnlToolBar, "btnVIPEmotion", "彩字", "彩字", x);
  btnLaba = ToolButton(bsknpnlToolBar, "btnLaba", "喇叭", "小喇叭", x);
  btnMaskOffSet = ToolButton(bsknpnlToolBar, "btnMaskOffSet", "屏蔽", "屏蔽设置", x);
  btnClearScreen = ToolButton(bsknpnlToolBar, "btnClearScreen", "清屏", "清屏", x);
  btnShakeSomeBody = ToolButton(bsknpnlToolBar, "btnShakeSomeBody", "抖动", "抖动", x);
  btnBet = ToolButton(bsknpnlToolBar, "btnBet", "骰子", "骰子", x);
  btnFavorites = ToolButton(bsknpnlToolBar, "btnFavorites", "收藏", "收藏房间", x);
  btnRoomNotice = ToolButton(bsknpnlToolBar, "btnRoomNotice", "公告", "临时公告", x);
  btnAutoReply = ToolButton(bsknpnlToolBar, "btnAutoReply", "回复", "自动回复", x);
  // btnAutoReplyClick opens its menu only while this is 1.
  btnAutoReply->Tag = 1;
  ckScroll = new ui::CheckBox(bsknpnlToolBar, "滚屏");
  ckScroll->Name = "ckScroll";
  ckScroll->SetBounds(x + 2, 5, 46, 18);
  ckScroll->SetChecked(true);

  // Editor and send button.
  pnlSend = SkinPanel(pnlBottom, "pnlSend", "panel_room_chat_send", ui::Align::Right, 72);
  btnSendMsg = new ui::Button(pnlSend, "发送");
  btnSendMsg->Name = "btnSendMsg";
  btnSendMsg->SetBounds(4, 4, 64, 55);
  hceChat = new THtmlChatEdit(pnlBottom, programDir);
  hceChat->Name = "hceChat";
  hceChat->SetAlign(ui::Align::Client);
  hceChat->MaxLength = 700;
  hceChat->FontStyle = "font:10pt 宋体; color:#000000";

  // Panes: the font bar at the bottom, the private pane over it, the public pane above.
  pnlFont = SkinPanel(pnlCenter, "pnlFont", "panel_font", ui::Align::Bottom, 26);
  frmFont = new TframeFont(pnlFont);
  frmFont->SetAlign(ui::Align::Client);
  pnlCBottom = SkinPanel(pnlCenter, "pnlCBottom", "panel_chat_pri", ui::Align::Bottom, 80);
  hcvPrivate = new THtmlChatView(pnlCBottom, folder);
  hcvPrivate->Name = "hcvPrivate";
  hcvPrivate->TemplateLibrary = library;
  hcvPrivate->SetAlign(ui::Align::Client);
  // A strip of the frame's colour between the two panes.
  SkinPanel(pnlCenter, "pnlCSplit", "panel_chat_bottom", ui::Align::Bottom, 3);
  pnlCTop = SkinPanel(pnlCenter, "pnlCTop", "panel_chat_pub", ui::Align::Client, 0);
  hcvPublic = new THtmlChatView(pnlCTop, folder);
  hcvPublic->Name = "hcvPublic";
  hcvPublic->TemplateLibrary = library;
  hcvPublic->SetAlign(ui::Align::Client);

  // The order matters: N3Click and N5Click find their entries by index to flip the check marks.
  popClear.items = {MenuItem("清除公聊信息", [this] { N1Click(); }), MenuItem("清除私聊信息", [this] { N2Click(); }),
                    MenuItem("禁止公屏滚动", [this] { N3Click(); }), MenuItem("禁止私屏滚动", [this] { N5Click(); })};
  popNotify.items = {MenuItem("小喇叭"), MenuItem("系统公告")};
  popIcoInfo.items = {MenuItem("图标说明"), MenuItem("我的权限"), MenuItem("积分详情"), MenuItem("赠送详情")};

  btnSendMsg->OnClick = [this] { btnSendMsgClick(); };
  hceChat->OnEnterChat = [this](THtmlChatEdit*) { btnSendMsgClick(); };
  cbbNickNameTo->OnSelect = [this] { cbbNickNameToChange(); };
  // The whisper choice is stored in targets_ at once, so the next ShowTargets does not undo the
  // click.
  ckStealthily->OnClick = [this] { targets_.SetWhisperChecked(ckStealthily->checked()); };
  ckScroll->OnClick = [this] { ckScrollClick(); };
  btnSelectFont->OnClick = [this] { btnSelectFontClick(); };
  btnMaskOffSet->OnClick = [this] { btnMaskOffSetClick(); };
  btnClearScreen->OnClick = [this] { btnClearScreenClick(); };
  btnAutoReply->OnClick = [this] { btnAutoReplyClick(); };
  btnLaba->OnClick = [this] { btnLabaClick(); };
  btnVIPEmotion->OnClick = [this] { btnVIPEmotionClick(); };
  frmFont->OnFontEdited = [this](const ChatFont& f, const std::string& spec) { FontEdited(f, spec); };

  // The tool buttons' hints.
  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                          0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (tips_) {
    for (ui::Button* b : {btnSelectFont, btnSelectEmotion, btnVIPEmotion, btnLaba, btnMaskOffSet, btnClearScreen,
                          btnShakeSomeBody, btnBet, btnFavorites, btnRoomNotice, btnAutoReply}) {
      std::wstring text = ui::Wide(b->hint());
      TOOLINFOW ti{};
      ti.cbSize = sizeof(ti);
      // TTF_IDISHWND says that uId is a window handle, the button's, and TTF_SUBCLASS lets the
      // tooltip watch that window's mouse messages itself, so nothing has to be relayed.
      ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      ti.hwnd = hwnd_;
      ti.uId = reinterpret_cast<UINT_PTR>(b->hwnd());
      ti.lpszText = text.data();
      SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
  }

  hcvPrivate->InitView();
  // Brings the combo box and the whisper box in line with the initial state of targets_.
  ShowTargets();
}

TframeChatView::~TframeChatView() {
  // The tooltip is a popup owned by hwnd_, and Windows destroys owned windows with their owner, so
  // it may already be gone.
  if (tips_ && IsWindow(tips_)) DestroyWindow(tips_);
}

// ---- recipients ----

void TframeChatView::ShowTargets() {
  const auto& items = targets_.Items();
  // The list is refilled only when its count or one of its names differs; a mere change of
  // selection leaves the entries alone.
  bool same = cbbNickNameTo->count() == static_cast<int>(items.size());
  for (int i = 0; same && i < cbbNickNameTo->count(); ++i) same = cbbNickNameTo->Item(i) == items[static_cast<std::size_t>(i)];
  if (!same) {
    cbbNickNameTo->Clear();
    for (const std::string& n : items) cbbNickNameTo->AddItem(n);
  }
  // Compared after a possible refill, because clearing the list also loses the selection.
  if (cbbNickNameTo->itemIndex() != targets_.SelectedIndex()) cbbNickNameTo->SetItemIndex(targets_.SelectedIndex());
  ckStealthily->SetEnabled(targets_.WhisperEnabled());
  ckStealthily->SetChecked(targets_.WhisperChecked());
}

void TframeChatView::cbbNickNameToChange() {
  // targets_ decides what the choice means for the whisper box, so the controls are refreshed even
  // though the combo box already shows the new entry.
  targets_.SelectIndex(cbbNickNameTo->itemIndex());
  ShowTargets();
}

void TframeChatView::SelectTarget(std::int32_t userId, const std::string& name) {
  targets_.SelectTarget(userId, name);
  ShowTargets();
}

void TframeChatView::RenameTarget(std::int32_t userId, const std::string& name) {
  targets_.RenameTarget(userId, name);
  ShowTargets();
}

void TframeChatView::RemoveTarget(std::int32_t userId) {
  targets_.RemoveTarget(userId);
  ShowTargets();
}

// The name is set even when the returned id is negative, which stands for no recipient.
std::int32_t TframeChatView::GetTarget(std::string& name) const {
  name = targets_.TargetName();
  return targets_.TargetId();
}

// ---- sending ----

void TframeChatView::btnSendMsgClick() {
  // The recipient first, so that a refused line stays in the editor.
  if (targets_.TargetId() < 0) {
    ShowSystemTip("请选择聊天对象！");
    return;
  }
  const std::string text = hceChat->GetSendText();  // empties the editor
  if (text.empty()) {
    // Sending with an empty editor offers the quick replies instead.
    PopupAtCursor(popShortCutReply);
    return;
  }
  SendText(text);
}

void TframeChatView::SendText(const std::string& text) {
  if (text.empty()) return;
  // Tested again because SendText can be called without passing through the button. An id of 0 is
  // a valid target; only negative ones are refused.
  const std::int32_t id = targets_.TargetId();
  if (id < 0) {
    ShowSystemTip("请选择聊天对象！");
    return;
  }
  // Takes the box as it stands now, then lets targets_ decide whether the line really is a
  // whisper.
  targets_.SetWhisperChecked(ckStealthily->checked());
  const bool whisper = targets_.Whisper();
  const std::string name = targets_.TargetName();
  // Stands in when no DirtyWords list is set, and is static so that it is built once.
  static const TDirtyWords kNoWords;
  win::Win32Clock systemClock;
  win::Win32FileSystem systemFiles;
  // Clock and Files replace the system ones when set. The fallbacks are declared first so that
  // they outlive ctx.
  FormatContext ctx(programDir_, Clock ? *Clock : systemClock, Files ? *Files : systemFiles);
  // The own line as received lines are shown: masked, cleaned, emoticons as pictures.
  const std::string body = FormatChatBody(ctx, FilterDirtyWords(text, DirtyWords ? *DirtyWords : kNoWords));
  hcvPrivate->AddMessage(EchoPrefix(id, name, whisper) + body + "<BR>");
  hceChat->FocusEditor();
  if (OnSendChat) {
    // A copy is called, so a handler that replaces or clears OnSendChat does not destroy the
    // function while it runs.
    auto handler = OnSendChat;
    handler(id, name, whisper, false, text);
  }
}

// Sends without an echo, without filtering and never as a whisper, whatever the box says. Unlike
// SendText it also passes on an empty text.
void TframeChatView::SendRaw(const std::string& text) {
  if (targets_.TargetId() < 0) {
    ShowSystemTip("请选择聊天对象！");
    return;
  }
  if (OnSendChat) {
    auto handler = OnSendChat;
    handler(targets_.TargetId(), targets_.TargetName(), false, false, text);
  }
}

void TframeChatView::ShowSystemTip(const std::string& text) {
  hcvPrivate->AddMessage(FormatSystemMessage(text) + "<BR>");
}

void TframeChatView::HandleMessage(const MSG& msg, bool& handled) {
  // The public pane is asked first, and each later control only if the message is still unhandled.
  hcvPublic->HandleMessage(msg, handled);
  if (!handled) hcvPrivate->HandleMessage(msg, handled);
  if (!handled) hceChat->HandleMessage(msg, handled);
}

// ---- font ----

void TframeChatView::ApplyEditorFont(const ChatFont& f) {
  unsigned style = (f.bold ? THtmlChatEdit::fsBold : 0u) | (f.italic ? THtmlChatEdit::fsItalic : 0u) |
                   (f.underline ? THtmlChatEdit::fsUnderline : 0u);
  // The mask keeps the three colour bytes of a COLORREF: 0xFF0000FF becomes 0x0000FF, plain red.
  hceChat->SetFont(style, f.name, static_cast<COLORREF>(f.color) & 0xFFFFFF, f.size);
}

void TframeChatView::ApplyFontSpec(const std::string& spec) {
  // The spec goes through the font bar, and the editor takes the font the bar then reports, so
  // both show the same one. The bar ends up hidden.
  frmFont->SetFontSpec(spec);
  frmFont->OnFontEdited = [this](const ChatFont& f, const std::string& s) { FontEdited(f, s); };
  ApplyEditorFont(frmFont->GetFont());
  pnlFont->SetVisible(false);
}

void TframeChatView::FontEdited(const ChatFont& font, const std::string& spec) {
  // The editor changes first, so the new font shows even when nobody listens to OnChangeFont.
  ApplyEditorFont(font);
  if (OnChangeFont) {
    auto handler = OnChangeFont;
    handler(spec);
  }
}

// ---- tool bar ----

void TframeChatView::PopupAtCursor(ui::PopupMenu& menu) {
  // When set, this hook takes the place of the real menu, and the cursor position is not read.
  if (ShowMenu) {
    ShowMenu(menu);
    return;
  }
  POINT at{};
  GetCursorPos(&at);
  menu.Popup(hwnd(), at.x, at.y);
}

void TframeChatView::ckScrollClick() {
  hcvPublic->SetEnableScroll(ckScroll->checked());
  hcvPrivate->SetEnableScroll(ckScroll->checked());
}

void TframeChatView::btnSelectFontClick() { pnlFont->SetVisible(!pnlFont->visible()); }

void TframeChatView::btnMaskOffSetClick() {
  // Built anew at each opening, so the check marks show the current masks. Without a MaskOffSet
  // the entries are still listed, but disabled.
  popMaskOffType.items.clear();
  for (int i = 0; i < TMaskOffSet::kCount; ++i) {
    ui::PopupMenu::Item item = MenuItem(TMaskOffSet::kCaptions[i]);
    item.checked = MaskOffSet && MaskOffSet->IsMasked(i);
    item.enabled = MaskOffSet != nullptr;
    item.OnClick = [this, i] {
      // Looked up at click time, not when the menu was built, because the pointer may have been
      // cleared in between.
      if (!MaskOffSet) return;
      win::Win32FileSystem systemFiles;
      MaskOffSet->MenuItemClick(i, Files ? *Files : systemFiles);
    };
    popMaskOffType.items.push_back(std::move(item));
  }
  PopupAtCursor(popMaskOffType);
}

void TframeChatView::btnClearScreenClick() { PopupAtCursor(popClear); }
void TframeChatView::N1Click() { hcvPublic->Clear(); }
void TframeChatView::N2Click() { hcvPrivate->Clear(); }

void TframeChatView::N3Click() {
  // The mark means scrolling is forbidden, so the pane gets the opposite value. popClear is never
  // rebuilt after the constructor, and thus the mark itself keeps the state.
  bool& checked = popClear.items[N3].checked;
  checked = !checked;
  hcvPublic->SetEnableScroll(!checked);
}

void TframeChatView::N5Click() {
  bool& checked = popClear.items[N5].checked;
  checked = !checked;
  hcvPrivate->SetEnableScroll(!checked);
}

void TframeChatView::btnAutoReplyClick() {
  if (btnAutoReply->Tag == 1) PopupAtCursor(popAutoReply);
}

void TframeChatView::btnLabaClick() { PopupAtCursor(popNotify); }
void TframeChatView::btnVIPEmotionClick() { PopupAtCursor(popColorWord); }
void TframeChatView::N4Click(const std::string& caption) { hceChat->SetText(caption); }

// ---- reply menus ----

void TframeChatView::FillShortCutReply(const TReply& replies) {
  popShortCutReply.items.clear();
  const std::vector<std::string> captions = replies.MenuCaptions();
  // The first n captions belong to the replies, index by index; what follows is separators and
  // edit entries. With 3 replies, entries 0 to 2 choose a reply, a "-" gets no handler, and any
  // other caption asks to edit.
  const std::size_t n = replies.Items().size();
  for (std::size_t i = 0; i < captions.size(); ++i) {
    ui::PopupMenu::Item item = MenuItem(captions[i]);
    if (i < n) {
      // The reply text is copied into the handler, so the menu does not need the TReply to stay
      // alive. OnShortCutReply takes precedence; without it the text just goes into the editor.
      item.OnClick = [this, i, text = replies.GetText(i)] {
        if (OnShortCutReply) OnShortCutReply(i);
        else N4Click(text);
      };
    } else if (captions[i] != "-") {
      item.OnClick = [this] {
        if (OnEditReply) OnEditReply(false);
      };
    }
    popShortCutReply.items.push_back(std::move(item));
  }
}

void TframeChatView::FillAutoReply(const TReply& replies, const TAutoReply& state) {
  popAutoReply.items.clear();
  const std::vector<std::string> captions = replies.MenuCaptions();
  const std::size_t n = replies.Items().size();
  for (std::size_t i = 0; i < captions.size(); ++i) {
    ui::PopupMenu::Item item = MenuItem(captions[i]);
    if (i < n) {
      item.radio = true;
      // At most one entry is marked; a CheckedItem outside 0 to n - 1 marks none. The mark is
      // fixed when the menu is filled, so a changed state shows only after another call.
      item.checked = state.CheckedItem() == static_cast<int>(i);
      item.OnClick = [this, i] {
        if (OnAutoReplyItem) OnAutoReplyItem(i);
      };
    } else if (captions[i] != "-") {
      item.OnClick = [this] {
        // True tells the listener that the request came from the auto reply menu; the quick reply
        // menu passes false.
        if (OnEditReply) OnEditReply(true);
      };
    }
    popAutoReply.items.push_back(std::move(item));
  }
}

}  // namespace rk

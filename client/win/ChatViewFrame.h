// The room's chat area: the rolling tip bar, the public pane, the private pane with the font bar,
// the tool bar with the recipient and whisper boxes, and the chat editor with its send button. It
// owns the recipient choice, the send path of a typed line (recipient check, the own echo line with
// dirty words masked and emoticons as pictures, then OnSendChat with the text as typed) and the
// small menus of its tool bar. The room window places it and sets its events.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/ChatTargets.h"
#include "client/win/FontFrame.h"
#include "client/win/HtmlChatEdit.h"
#include "client/win/HtmlChatView.h"
#include "client/win/RollingTipPanel.h"
#include "shared/Platform.h"
#include "ui/win/Button.h"
#include "ui/win/CheckBox.h"
#include "ui/win/ComboBox.h"
#include "ui/win/Label.h"
#include "ui/win/Panel.h"
#include "ui/win/PopupMenu.h"

namespace rk {

class TDirtyWords;
class TMaskOffSet;
class TReply;
class TAutoReply;

class TframeChatView : public ui::Panel {
 public:
  using SendChatEvent = std::function<void(std::int32_t userIdTo, const std::string& nickNameTo, bool isStealthily,
                                           bool isAutoReply, const std::string& html)>;

  // programDir: the program folder (GBK, trailing backslash), where pictures come from.
  // templateLibrary: full path of the library with the panes' "template" page (empty: the program
  // folder's ArtPack.dll).
  TframeChatView(ui::Control* parent, const std::string& programDir, const std::wstring& templateLibrary = {});
  ~TframeChatView() override;

  SendChatEvent OnSendChat;
  std::function<void(const std::string& spec)> OnChangeFont;

  // Seams of the owner (the frame never owns them). Without a list no word is masked; without clock
  // and files the system's are used.
  const TDirtyWords* DirtyWords = nullptr;
  TMaskOffSet* MaskOffSet = nullptr;
  IFileSystem* Files = nullptr;
  IClock* Clock = nullptr;

  // The room's auto reply (set and read by the room window).
  bool AutoReplyOn = false;
  std::string AutoReplyText;

  // Recipients.
  void SelectTarget(std::int32_t userId, const std::string& name);
  void RenameTarget(std::int32_t userId, const std::string& name);
  void RemoveTarget(std::int32_t userId);
  std::int32_t GetTarget(std::string& name) const;
  const TChatTargets& targets() const { return targets_; }

  void ApplyFontSpec(const std::string& spec);
  // The send path of a line: recipient check, echo into the private pane, OnSendChat.
  void SendText(const std::string& text);
  // To the current recipient, never as a whisper, without echo (colour words "\ColorWord" + N).
  void SendRaw(const std::string& text);
  // A system line in the private pane.
  void ShowSystemTip(const std::string& text);
  // The rolling tip bar's content.
  void SetTipHtml(const std::string& html) { pnlTop->SetTipHtml(html); }
  // Right-button and key messages aimed at the panes or the editor (the room's pre-dispatch hook).
  void HandleMessage(const MSG& msg, bool& handled);

  // Menus fed from the reply store: each reply's caption; a click raises OnShortCutReply or
  // OnAutoReplyItem with the reply's index (the room's handlers), or, without one, puts the
  // reply's text in the editor; the last item raises OnEditReply.
  void FillShortCutReply(const TReply& replies);
  void FillAutoReply(const TReply& replies, const TAutoReply& state);
  std::function<void(std::size_t index)> OnShortCutReply, OnAutoReplyItem;
  std::function<void(bool autoReplies)> OnEditReply;

  // Components, as the room window reaches them.
  TRollingTipPanel* pnlTop;
  ui::Panel* pnlBottom;
  ui::Panel* bsknpnlToolBar;
  ui::Label* lblTo;
  ui::ComboBox* cbbNickNameTo;
  ui::CheckBox* ckStealthily;
  ui::Button* btnSelectFont;
  ui::Button* btnSelectEmotion;
  ui::Button* btnVIPEmotion;
  ui::Button* btnLaba;
  ui::Button* btnMaskOffSet;
  ui::Button* btnClearScreen;
  ui::Button* btnShakeSomeBody;
  ui::Button* btnBet;
  ui::Button* btnFavorites;
  ui::Button* btnRoomNotice;
  ui::Button* btnAutoReply;
  ui::CheckBox* ckScroll;
  THtmlChatEdit* hceChat;
  ui::Panel* pnlSend;
  ui::Button* btnSendMsg;
  ui::Panel* pnlCenter;
  ui::Panel* pnlCTop;
  THtmlChatView* hcvPublic;
  ui::Panel* pnlCBottom;
  THtmlChatView* hcvPrivate;
  ui::Panel* pnlFont;
  TframeFont* frmFont;

  ui::PopupMenu popClear, popNotify, popIcoInfo, popMaskOffType, popAutoReply, popShortCutReply, popColorWord;
  // popClear's items.
  enum { N1 = 0, N2 = 1, N3 = 2, N5 = 3 };

  // Handlers (the room window replaces several OnClick with its own and calls these where needed).
  void btnSendMsgClick();
  void cbbNickNameToChange();
  void ckScrollClick();
  void btnSelectFontClick();
  void btnMaskOffSetClick();
  void btnClearScreenClick();
  void N1Click();
  void N2Click();
  void N3Click();
  void N5Click();
  void btnAutoReplyClick();
  void btnLabaClick();
  void btnVIPEmotionClick();
  void N4Click(const std::string& caption);

  // Shows a menu at the cursor (tests replace it; the menu's own Popup by default).
  std::function<void(ui::PopupMenu& menu)> ShowMenu;

 private:
  void PopupAtCursor(ui::PopupMenu& menu);
  void ShowTargets();
  void FontEdited(const ChatFont& font, const std::string& spec);
  void ApplyEditorFont(const ChatFont& font);

  std::string programDir_;
  HWND tips_ = nullptr;
  std::unique_ptr<IClock> ownClock_;
  std::unique_ptr<IFileSystem> ownFiles_;
  TChatTargets targets_;
};

}  // namespace rk

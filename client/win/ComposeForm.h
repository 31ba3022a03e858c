// What the three compose dialogs (horn, system notice, temporary notice) share: the chat editor
// with its font bar, the font kept in the user's fonts, the emoticon button, the send checks and
// the room-window routing of the editor's keys. The dialogs are created once and hidden on close.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "client/ComposeRules.h"
#include "client/UserFont.h"
#include "client/win/FontFrame.h"
#include "client/win/HtmlChatEdit.h"
#include "ui/win/Button.h"
#include "ui/win/Form.h"
#include "ui/win/Panel.h"

namespace rk {

class TComposeForm : public ui::Form {
 public:
  // fonts may be null (the font then lasts for the dialog's life); programDir ends in '\'.
  TComposeForm(ui::Form* owner, HWND ownerWindow, ComposeKind kind, UserFonts* fonts, std::string programDir);
  ~TComposeForm() override;

  THtmlChatEdit* htmlchtdt;
  ui::Panel* pnlFont;
  TframeFont* frmFont;

  // The emoticon button was clicked (screen point of its press): the room window opens the
  // program's picker there and hands a pick to InsertEmotion.
  std::function<void(POINT at)> OnPickEmotion;
  void InsertEmotion(const std::string& fileName);  // from "emotions\" under the program folder

  // Send button and Enter: the too-long box, or the text in the send form to Deliver. The editor
  // keeps its content.
  void Send();
  // The editor is ready: emptied, the kept font on the bar and in the editor.
  void EditorReady();
  bool editorReady() const { return editorReady_; }
  void FontChanged(const ChatFont& font, const std::string& spec);

 protected:
  virtual bool HasCallback() const = 0;
  virtual void Deliver(const std::string& text) = 0;
  // Sends an already formed send form in the dialog's font, under the same checks; the box goes
  // over boxOwner.
  void SendFormText(const std::string& sendForm, HWND boxOwner);
  void ApplyEditorFont(const ChatFont& font);
  std::string SendStyle() const;  // the editor's font style
  ui::Button* MakeButton(const char* name, const char* text, int x, int y, int w);
  UserFontKind FontKind() const;
  void CentreOnOwner();
  void EmotionButton(ui::Button* b);

  const ComposeKind kind_;
  UserFonts* fonts_;
  std::string programDir_;
  std::string keptFont_;
  POINT emotionAt_{};
  bool editorReady_ = false;
  ui::Button* emotionButton_ = nullptr;

 private:
  bool RouteMessage(MSG& msg);
};

}  // namespace rk

// The chat input box of the chat area and of the compose dialogs: a panel holding the HTML editor,
// with the chat's rules on top (limit and Enter, Ctrl keys, context menu, font style text). The
// owner's pre-dispatch hook hands it right-button and key-down messages through HandleMessage.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "htmleditor/win/HtmlEditorWindow.h"
#include "ui/win/Panel.h"
#include "ui/win/PopupMenu.h"

namespace rk {

class THtmlChatEdit : public ui::Panel {
 public:
  enum FontStyles : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

  // Pictures are admitted from under programFolder (GBK, with or without trailing backslash);
  // empty: the folder of the program.
  explicit THtmlChatEdit(ui::Control* parent, const std::string& programFolder = {});
  ~THtmlChatEdit() override;

  std::int32_t MaxLength = 1000;
  std::string FontStyle = "font:10pt 宋体; color:#000000";
  // Enter with something to send within the limit.
  std::function<void(THtmlChatEdit* sender)> OnEnterChat;
  // The editor is ready (once, after construction).
  std::function<void(THtmlChatEdit* sender)> OnNavigateComplete2;

  // Right-button and key-down messages aimed at the editor (from the owner's pre-dispatch hook).
  void HandleMessage(const MSG& msg, bool& handled);

  // The content's send form in bytes; the content stays.
  std::int32_t GetTextLength() const;
  // The send form; empties the editor.
  std::string ReadChatInfo();
  // The send form in a FONT element with FontStyle (empty when there is nothing); empties the editor.
  std::string GetSendText();

  void InsertImage(const std::string& folder, const std::string& fileName);
  void InsertHtml(const std::string& html);
  void SetText(const std::string& text) override;
  std::string Text() const override;
  void SetHtml(const std::string& html);
  void Clear();
  void FocusEditor();
  using ui::Panel::SetFont;  // the panel's own font text
  // The editor's body font. style: FontStyles; color 0x00BBGGRR; size in points.
  void SetFont(unsigned style, const std::string& name, COLORREF color, std::int32_t size);

  void SelectAll();
  void CopySelection();
  void CutSelection();
  void PastePlainText();

  // The context menu with its items enabled for the content now.
  ui::PopupMenu ContextMenu();
  // Shows a menu at screen coordinates (tests replace it; the menu's own Popup by default).
  std::function<void(ui::PopupMenu& menu, int x, int y)> ShowMenu;

  edit::win::HtmlEditorWindow& editor() { return *editor_; }

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  bool Filter(const MSG& msg);
  void PopupMenuAtCursor();
  std::unique_ptr<edit::win::HtmlEditorWindow> editor_;
};

}  // namespace rk

// The read-only chat pane: a panel holding the HTML view, which shows the "template" page of the
// resource library and grows by appended lines. The page is cleared after every 150 lines and the
// last five written again; link clicks become OnSelect, and a right click shows the user menu over
// an "id:" link or the general menu elsewhere.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/ChatPage.h"
#include "htmlview/win/HtmlViewWindow.h"
#include "ui/win/Panel.h"
#include "ui/win/PopupMenu.h"

namespace rk {

// A resource of a library loaded as data by full path; false when the library or the resource is
// missing.
bool ReadLibraryResource(const std::wstring& library, const wchar_t* name, const wchar_t* type, std::string& bytes);

class THtmlChatView : public ui::Panel {
 public:
  using UserEvent = std::function<void(std::int32_t id, const std::string& nickName)>;

  // programFolder (with trailing backslash): where pictures may come from and where ArtPack.dll is;
  // empty: the running program's folder.
  explicit THtmlChatView(ui::Control* parent, std::wstring programFolder = {});
  ~THtmlChatView() override;

  // Where InitView reads the page: full path of the library, resource name and type.
  std::wstring TemplateLibrary;
  std::wstring TemplateName = L"template", TemplateType = L"html";

  // Loads the template page (a blank page when it is missing). Only the first call does anything;
  // address and flag are not used.
  void InitView(const std::string& address = {}, bool flag = false);
  bool initialised() const;
  // Appends one line (an HTML fragment); nothing before InitView.
  void AddMessage(const std::string& html);
  // Empties the page; the line counter and the kept lines stay.
  void Clear();
  void SelectAll();
  void CopySelection();
  // Right-button and key-down messages aimed at the view or a window inside it (the owner's
  // pre-dispatch hook); sets handled when the view took the message. Without ctrlHeld, the Ctrl
  // key's state as the message was read.
  void HandleMessage(const MSG& msg, bool& handled);
  void HandleMessage(const MSG& msg, bool ctrlHeld, bool& handled);
  // The first element with that id loses its id and its markup: its text stays (keepText) or it is
  // emptied. False when no element has the id.
  bool DisarmElement(const std::string& id, bool keepText);

  bool EnableScroll() const { return view_->autoScroll(); }
  void SetEnableScroll(bool on) { view_->SetAutoScroll(on); }

  std::function<void(const std::string& context)> OnSelect;
  UserEvent OnSelectToGift, OnSelectToChat, OnFindinUserList;

  // The menus (items in order) and their handlers.
  ui::PopupMenu GeneralMenu, UserMenu;
  void MISelectAllOnClick();
  void MICopyOnClick();
  void MIClearOnClick();
  void MICopyName();
  void MICopyID();
  void MISelectToGift();
  void MISelectToChat();
  void MIFindInUserlist();

  // Shows a menu at a screen point; tests replace it (default: the menu's own popup).
  std::function<void(ui::PopupMenu& menu, POINT screen)> ShowMenu;

  int LineCounter() const { return page_.Counter(); }
  const TMsgArray& KeptLines() const { return page_.Kept(); }
  std::int32_t SelectedUserId() const { return selectedId_; }
  const std::string& SelectedUserName() const { return selectedName_; }
  html::win::HtmlViewWindow& view() { return *view_; }

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void ContextMenu(POINT client);
  void CallUser(const UserEvent& event);

  std::unique_ptr<html::win::HtmlViewWindow> view_;
  TChatPage page_;
  bool initDone_ = false;
  std::int32_t selectedId_ = 0;
  std::string selectedName_;
};

}  // namespace rk

// The room window's user list: three tabs (全部, 管理, 麦序) over one owner-drawn list of rows (badge,
// mic or camera, status, nickname with seal, ID), the 250 ms picture animation, hover hints, the
// user menu and a search box. The rules are TUserListModel's; this draws its rows and forwards input.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "client/UserListModel.h"
#include "ui/win/Edit.h"
#include "ui/win/HintWindow.h"
#include "ui/win/ImageList.h"
#include "ui/win/Label.h"
#include "ui/win/PageControl.h"
#include "ui/win/Panel.h"
#include "ui/win/PopupMenu.h"
#include "ui/win/Timer.h"

namespace rk {

class TUserListPanel;

// The rows: 22 pixels high, five columns of 20, 20, 20, 105 and 70 pixels, a vertical scroll bar.
class TUserRows : public ui::Control {
 public:
  static constexpr int kRowHeight = 22;
  static constexpr int kColumns[5] = {20, 20, 20, 105, 70};
  static constexpr COLORREF kOddRow = 16772829, kEvenRow = 16777215, kSelected = 16310705;

  explicit TUserRows(TUserListPanel& panel);
  int RowAt(int y) const;     // -1 when no row is there
  int ColumnAt(int x) const;  // -1 outside the columns
  int topRow() const { return top_; }
  void ScrollIntoView(int row);
  void UpdateScrollBar();

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void Paint(HDC dc, const RECT& rc) override;

 private:
  void PaintRow(HDC dc, int row, const RECT& r);
  void ScrollTo(int top);
  int VisibleRows() const;
  TUserListPanel& panel_;
  int top_ = 0;
  bool tracking_ = false;
};

class TUserListPanel : public ui::Panel, private IUserListView {
 public:
  using SelectUser = std::function<void(int row, std::int32_t id, const std::string& nick)>;

  explicit TUserListPanel(ui::Control* parent);
  ~TUserListPanel() override;

  ui::PageControl* tabs = nullptr;
  TUserRows* list = nullptr;
  ui::Panel* pnlSearch = nullptr;
  ui::Label* lblSearch = nullptr;
  ui::Edit* edtSearch = nullptr;
  ui::Timer tmrUpdate{250, true};

  // Row pictures ("UserOrder" cells), seal pictures and the PNG store (picture 0: the overlay).
  void SetImages(ui::ImageList* small, ui::ImageList* seals, ui::ImageList* pngStore);

  void AddUser(const UserFields& fields) { model_.AddUser(fields); }
  void RemoveUser(std::int32_t id) { model_.RemoveUser(id); }
  void ClearUsers();
  std::optional<TUserEntry> FindUserEntry(std::int32_t id) const { return model_.FindUserEntry(id); }
  std::vector<TUserEntry> UserList() const { return model_.UserList(); }
  std::optional<TUserEntry> GetSelectedUser() const;
  void FocusUser(std::int32_t id);
  void LocateUser(std::int32_t id);
  void SetUserMic(std::int32_t id, std::int16_t mic) { model_.SetUserMic(id, mic); }
  void SetUserRole(std::int32_t id, std::uint16_t role) { model_.SetUserRole(id, role); }
  void RenameUser(std::int32_t id, const std::string& nick, std::int16_t picture) { model_.RenameUser(id, nick, picture); }
  void SetUserSeal(std::int32_t id, std::int32_t seal) { model_.SetUserSeal(id, seal); }
  void SetUserFlag(std::int32_t id, bool marker) { model_.SetUserFlag(id, marker); }
  void ResetCastleRoles() { model_.ResetCastleRoles(); }
  void SetTab(int tab);

  void SetUserID(std::int32_t id) { model_.ownId = id; }
  std::int32_t UserID() const { return model_.ownId; }
  void SetRoomOwnerID(std::int32_t id) { model_.roomOwnerId = id; }
  // The room window's user menu, offered on a selected row; OnMenuPopup prepares it first.
  ui::PopupMenu* PopupMenu = nullptr;
  std::function<void()> OnMenuPopup;
  SelectUser OnSelectUser, OnSelectUserToGift;

  const TUserListModel& model() const { return model_; }
  int selectedRow() const;
  void SelectRow(int row);
  // Hint text under a point of the list ("" none).
  std::string HintAt(int x, int y) const;

 private:
  friend class TUserRows;
  void InsertRow(std::size_t index, const TUserEntry& e) override;
  void DeleteRow(std::size_t index) override;
  void UpdateRow(std::size_t index, const TUserEntry& e) override;
  void ClearRows() override;
  void SetCaptions(const std::string& all, const std::string& managers, const std::string& mic) override;
  void SelectTab(int tab) override;
  void RowsChanged();
  void LeftPress(int row);
  void DoubleClick(int row);
  void ContextMenu(int screenX, int screenY);
  void MouseOver(int x, int y);
  void MouseLeft();

  struct SearchBox : ISearchBox {
    explicit SearchBox(TUserListPanel& p) : panel(p) {}
    std::string Text() const override;
    bool Focused() const override;
    TUserListPanel& panel;
  } box_{*this};
  TUserListModel model_;
  ui::ImageList* small_ = nullptr;
  ui::ImageList* seals_ = nullptr;
  ui::ImageList* store_ = nullptr;
  ui::HintWindow hint_;
  std::string hintText_;
  std::int32_t selectedId_ = 0;
  bool hasSelection_ = false;
  bool settingTab_ = false;
};

}  // namespace rk

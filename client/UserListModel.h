// The room's user list without windows: one entry per user in arrival order, rows sorted by weight
// (largest first, arrivals of equal weight in order) under the current tab and the search, badges,
// mic and status pictures with their 250 ms animations, the tab counters and the hints. The panel
// mirrors the rows through IUserListView and hands out copies of entries, never pointers.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/UserSearch.h"

namespace rk {

struct TPictureAnimation {
  std::int16_t first = -1, last = -1, current = -1;
  void None() { first = last = current = -1; }
  void Single(std::int16_t p) { first = last = current = p; }
  void Run(std::int16_t from, std::int16_t to) {
    first = current = from;
    last = to;
  }
  void Step() {
    if (current == last) current = first;
    else ++current;
  }
};

struct TUserEntry {
  static constexpr std::size_t kNickBytes = 30;
  std::int32_t id = 0;
  std::string nick;          // at most 30 bytes, whole characters
  std::int16_t reserved = 0;
  std::uint16_t role = 0, vip = 0, star = 0;
  std::int16_t mic = 0;
  std::int16_t weight = 0;
  std::int16_t picture = 0;  // 0-38
  bool camera = false, hidden = false, marker = false;
  std::int32_t seal = -1;
  bool overlay = false;
  TPictureAnimation badge, micIcon, status;

  int Role() const { return role & 0xFF; }
  bool OnMic() const { return mic >= 1 && mic <= 20; }
};

std::int16_t UserWeight(int role, int vip, int star);
bool UserOverlay(int role, int vip);
// Column 0's badge picture before the high-status rule; -1 none.
std::int16_t BadgePicture(int role, int vip, int star);
// The three animations of an entry from its fields.
void BuildPictures(TUserEntry& e);

enum UserListTab { kTabAll = 0, kTabManagers = 1, kTabMic = 2 };

class IUserListView {
 public:
  virtual ~IUserListView() = default;
  virtual void InsertRow(std::size_t index, const TUserEntry& e) = 0;
  virtual void DeleteRow(std::size_t index) = 0;
  virtual void UpdateRow(std::size_t index, const TUserEntry& e) = 0;  // pictures or texts
  virtual void ClearRows() = 0;
  virtual void SetCaptions(const std::string& all, const std::string& managers, const std::string& mic) = 0;
  virtual void SelectTab(int tab) = 0;
};

struct UserFields {
  std::int32_t id = 0;
  std::string nick;
  std::int16_t reserved = 0;
  std::uint16_t role = 0, vip = 0, star = 0;
  std::int16_t mic = 0;
  std::int16_t picture = 0;
  bool camera = false, hidden = false, marker = false;
  std::int32_t seal = -1;
};

class TUserListModel {
 public:
  // search: the search box the user list's search is bound to (may be null).
  TUserListModel(IUserListView& view, ISearchBox* search);
  TUserListModel(const TUserListModel&) = delete;
  TUserListModel& operator=(const TUserListModel&) = delete;

  void AddUser(const UserFields& f);
  void RemoveUser(std::int32_t id);
  void ClearUsers();
  void SetUserMic(std::int32_t id, std::int16_t mic);
  void SetUserRole(std::int32_t id, std::uint16_t role);
  void RenameUser(std::int32_t id, const std::string& nick, std::int16_t picture);
  void SetUserSeal(std::int32_t id, std::int32_t seal);
  void SetUserFlag(std::int32_t id, bool marker);
  void ResetCastleRoles();
  void SetTab(int tab);
  void Tick();  // the 250 ms animation step

  std::optional<TUserEntry> FindUserEntry(std::int32_t id) const;
  std::vector<TUserEntry> UserList() const;  // arrival order
  std::size_t RowCount() const { return rows_.size(); }
  std::int32_t RowUser(std::size_t row) const { return row < rows_.size() ? rows_[row].id : 0; }
  int RowOf(std::int32_t id) const;  // -1 when the user has no row
  int Tab() const { return tab_; }
  int CountAll() const { return all_; }
  int CountManagers() const { return managers_; }
  int CountMic() const { return mic_; }

  // The "id:" link of a chat line: a user with a row is selected and clicked (row >= 0); one
  // without a row but listed is only reported as selected (selectOnly); nothing for the own ID.
  struct LocateResult {
    int row = -1;
    bool selectOnly = false;
  };
  LocateResult Locate(std::int32_t id) const;

  // Whether an entry has a row under the current tab and search.
  bool RowAllowed(const TUserEntry& e) const;

  std::int32_t ownId = 0;
  std::int32_t roomOwnerId = 0;

  // The search box's change event.
  TDataCollection& Search() { return search_; }

 private:
  struct Row {
    std::int16_t weight;
    std::int32_t id;
  };
  TUserEntry* Find(std::int32_t id);
  void BuildRow(const TUserEntry& e);
  void DropRow(std::int32_t id);
  void RebuildRows();
  void RebuildRow(TUserEntry& e);
  void Count(const TUserEntry& e, int sign);
  void Captions();

  IUserListView& view_;
  ISearchBox* box_;
  std::list<TUserEntry> entries_;
  std::unordered_map<std::int32_t, std::list<TUserEntry>::iterator> byId_;
  std::vector<Row> rows_;
  int tab_ = kTabAll;
  int all_ = 0, managers_ = 0, mic_ = 0;
  TDataCollection search_;
};

// Hover hint of a column (0 badge, 1 mic, 2 status, 3 nick, 4 ID); "" for none.
std::string UserHint(const TUserEntry& e, int column);
// Text colour of a row: 0 black, 255 red from rights 30 on, 3643906 green for hidden entries.
std::uint32_t UserTextColor(const TUserEntry& e);

// A left press (no modifiers) or a located user: the events to raise; none for the own row.
struct UserClick {
  bool selectUser = false, selectToGift = false;
};
UserClick DecideUserClick(std::int32_t rowId, std::int32_t ownId, bool selectAssigned, bool giftAssigned);

}  // namespace rk

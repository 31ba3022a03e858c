/*
 * Keeps the room's users, derives each one's sort weight and pictures, and shows those that pass
 * the current tab and search text as rows of the view. AddUser turns the received fields into an
 * entry in entries_, indexed by byId_, and BuildRow then places it in rows_ and in the view at the
 * same index. Later updates and deletions go by that index, so rows_ and the view must change
 * together and in the same order. The tab counters are kept by Count, which is called around
 * changes of role or mic.
 */
#include "client/UserListModel.h"

#include <algorithm>

#include "shared/APIUtils.h"
#include "shared/DelphiFormat.h"
#include "shared/GbkText.h"
#include "shared/TextNumber.h"

namespace rk {
namespace {

bool IsStarCode(int star) { return star >= 2016 && star <= 2023; }

std::string SearchExtra(const TUserEntry& e) {
  std::string extra = e.mic >= 1 ? MicTypeName(e.mic) : e.camera ? "摄像头" : "";
  return extra + "\t" + UserTitle(e.Role(), e.vip, e.star);
}

std::string SearchText(const TUserEntry& e) { return e.nick + "\t" + std::to_string(e.id); }

}  // namespace

// The VIP grade sets a base, a star code may raise it, and a listed role then replaces the result,
// even downwards: VIP 2010 gives 70, star 2018 raises it to 130, and role 60 makes it 20. BuildRow
// sorts the largest weight first.
std::int16_t UserWeight(int role, int vip, int star) {
  int w;
  switch (vip) {
    case 100: w = 10; break;
    case 1010: w = 60; break;
    case 1020: w = 65; break;
    case 1030: w = 210; break;
    case 1040: w = 220; break;
    case 1050: w = 230; break;
    case 1060: w = 50; break;
    case 1065: w = 48; break;
    case 1070: w = 45; break;
    case 2010: w = 70; break;
    case 2011: w = 80; break;
    case 2012: w = 90; break;
    case 2013: w = 100; break;
    case 2014: w = 110; break;
    case 2015: w = 120; break;
    case 2025: w = 150; break;
    case 2030: w = 155; break;
    case 2500: w = 175; break;
    default: w = 10; break;
  }
  // The division accepts VIP 2000 to 2099. The last test keeps higher grades as they are: 2025
  // stays at 150.
  if (IsStarCode(star) && vip / 100 == 20 && w < 130) w = 130;
  switch (role & 0xFF) {
    case 25: w = 175; break;
    case 49: w = 160; break;
    case 50: w = 170; break;
    case 60: w = 20; break;
    case 70: w = 30; break;
    case 80: w = 32; break;
    case 100: w = 280; break;
    case 200: w = 270; break;
    case 235: w = 35; break;
    case 255: w = 40; break;
    default: break;
  }
  return static_cast<std::int16_t>(w);
}

// Only the low byte of the role counts. Role 70 with VIP 1010 gets the overlay, but with VIP 1050
// it does not.
bool UserOverlay(int role, int vip) {
  role &= 0xFF;
  if (role < 25 || vip == 1050 || vip == 1060 || vip == 1065 || vip == 1070) return false;
  return !(role == 49 || role == 50 || role == 100 || role == 200);
}

// Answers the first picture of a run of four, or -1 for none; BuildPictures adds 3 for the last
// one. Later assignments win, so the order of the steps is the order of precedence.
std::int16_t BadgePicture(int role, int vip, int star) {
  int b = -1;
  switch (vip) {
    case 100: b = 47; break;
    case 1010: b = 59; break;
    case 1020: b = 51; break;
    case 1030: b = 55; break;
    case 1040: b = 71; break;
    case 1050: b = 75; break;
    case 1060: b = 79; break;
    case 1065: b = 163; break;
    case 1070: b = 155; break;
    case 2010: b = 83; break;
    case 2011: b = 87; break;
    case 2012: b = 91; break;
    case 2013: b = 95; break;
    case 2014: b = 99; break;
    case 2015: b = 103; break;
    case 2025: b = 115; break;
    case 2030: b = 119; break;
    case 2500: b = 127; break;
    default:
      if (vip >= 2016 && vip <= 2023) b = 107;
      break;
  }
  if (IsStarCode(star) && vip / 100 == 20) b = 107;
  switch (role & 0xFF) {
    case 25: case 50: b = 127; break;
    case 60: b = 131; break;
    case 70: b = 135; break;
    case 80: b = 159; break;
    case 100: b = 143; break;
    case 200: b = 147; break;
    case 235: b = 67; break;
    case 255: b = 139; break;
    default: break;
  }
  // VIP 2500 beats the role's badge, and roles 100 and 200 beat VIP 2500: with role 60 the 131
  // becomes 127, with role 100 it ends at 143.
  if (vip == 2500) b = 127;
  if ((role & 0xFF) == 100) b = 143;
  if ((role & 0xFF) == 200) b = 147;
  return static_cast<std::int16_t>(b);
}

// Has to run again after a change of role, VIP, star, mic, camera, marker or picture, because the
// three icons are derived from these and are not updated by themselves.
void BuildPictures(TUserEntry& e) {
  const std::int16_t b = BadgePicture(e.role, e.vip, e.star);
  if (b >= 0) e.badge.Run(b, static_cast<std::int16_t>(b + 3));
  else e.badge.None();
  // Picture 41 is the camera, and mic type 1 starts at 42. The limit keeps the sum within 16 bits
  // for the cast.
  int m = e.mic >= 1 ? std::min(41 + e.mic, 32767) : e.camera ? 41 : -1;
  e.micIcon.Single(static_cast<std::int16_t>(m));
  e.status.Single(e.marker ? 39 : e.picture);
  // A high VIP shows the badge run in the status icon instead of the badge icon, and the marker
  // still takes precedence over it there.
  if (IsHighVip(e.Role(), e.vip)) {
    e.badge.None();
    if (e.mic < 1) e.micIcon.None();
    if (e.marker) e.status.Single(39);
    else if (b >= 0) e.status.Run(b, static_cast<std::int16_t>(b + 3));
    else e.status.None();
  }
  // These two roles come last, so their run replaces the marker and the high VIP badge in the
  // status icon.
  if (e.Role() == 49) e.status.Run(123, 126);
  if (e.Role() == 50) e.status.Run(151, 154);
}

TUserListModel::TUserListModel(IUserListView& view, ISearchBox* search)
    : view_(view), box_(search), search_(search) {
  // The callbacks capture this, so the model must stay at its address while search_ can call them.
  search_.OnFill = [this](TDataCollection& c) {
    for (const auto& e : entries_) c.AddItem(std::to_string(e.id), SearchText(e), SearchExtra(e));
  };
  search_.OnSearchMode = [this](bool showingAll) {
    if (showingAll) {
      // The tab is set before the rebuild because RowAllowed filters by tab_.
      tab_ = kTabAll;
      view_.SelectTab(kTabAll);
      RebuildRows();
    } else {
      // A search starts from an empty list, and OnFound then adds the matches one by one.
      rows_.clear();
      view_.ClearRows();
    }
  };
  search_.OnFound = [this](const std::string& id) {
    TUserEntry* e = Find(TextToIntDef(id, 0));
    // The row test keeps a user from being listed twice when the search reports one who already
    // has a row.
    if (e && RowOf(e->id) < 0) BuildRow(*e);
  };
  Captions();
}

TUserEntry* TUserListModel::Find(std::int32_t id) {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : &*it->second;
}

std::optional<TUserEntry> TUserListModel::FindUserEntry(std::int32_t id) const {
  auto it = byId_.find(id);
  if (it == byId_.end()) return std::nullopt;
  return *it->second;
}

std::vector<TUserEntry> TUserListModel::UserList() const { return {entries_.begin(), entries_.end()}; }

int TUserListModel::RowOf(std::int32_t id) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return static_cast<int>(i);
  return -1;
}

// A row needs both the tab and the search text to accept it. The text is read from the box at each
// call, so rows added during a search are filtered too; without a box or text the tab alone
// decides.
bool TUserListModel::RowAllowed(const TUserEntry& e) const {
  bool tabOk = tab_ == kTabAll || (tab_ == kTabManagers && e.Role() >= 25) || (tab_ == kTabMic && e.OnMic());
  if (!tabOk) return false;
  std::string query = box_ ? box_->Text() : std::string();
  if (query.empty()) return true;
  TDataCollectionItem item(std::to_string(e.id), SearchText(e), SearchExtra(e));
  return item.Matches(LowerAscii(query));
}

void TUserListModel::BuildRow(const TUserEntry& e) {
  if (!RowAllowed(e)) return;
  // Before the first row of smaller weight: largest first, equal weights in arrival order.
  auto at = std::upper_bound(rows_.begin(), rows_.end(), e.weight,
                             [](std::int16_t w, const Row& r) { return w > r.weight; });
  std::size_t index = static_cast<std::size_t>(at - rows_.begin());
  rows_.insert(at, Row{e.weight, e.id});
  view_.InsertRow(index, e);
}

void TUserListModel::DropRow(std::int32_t id) {
  int i = RowOf(id);
  if (i < 0) return;
  rows_.erase(rows_.begin() + i);
  view_.DeleteRow(static_cast<std::size_t>(i));
}

void TUserListModel::RebuildRow(TUserEntry& e) {
  DropRow(e.id);
  BuildRow(e);
}

void TUserListModel::RebuildRows() {
  rows_.clear();
  view_.ClearRows();
  for (const auto& e : entries_) BuildRow(e);
}

// Call it with -1 before a role or mic change and with +1 after it. Counting out with the new
// values would subtract from the wrong totals. IDs of 0 or less are left out of the total but can
// still count as managers or mic users.
void TUserListModel::Count(const TUserEntry& e, int sign) {
  if (e.id > 0) all_ += sign;
  if (e.Role() > 24) managers_ += sign;
  if (e.OnMic()) mic_ += sign;
}

void TUserListModel::Captions() {
  view_.SetCaptions(Format("全部/%d", {all_}), Format("管理/%d", {managers_}), Format("麦序/%d", {mic_}));
}

void TUserListModel::AddUser(const UserFields& f) {
  // A second report of a known ID is ignored and the first entry stays as it was.
  if (byId_.count(f.id)) return;
  TUserEntry e;
  e.id = f.id;
  // The nick ends at its first zero byte; without one, find answers npos and substr takes the
  // whole text before the cut.
  e.nick = std::string(GbkCut(f.nick.substr(0, f.nick.find('\0')), TUserEntry::kNickBytes));
  e.reserved = 0;
  e.role = f.role;
  e.vip = f.vip;
  e.star = f.star;
  e.mic = f.mic;
  // Pictures above 38 are refused because 39 is the marker's picture in the status icon.
  e.picture = f.picture >= 0 && f.picture <= 38 ? f.picture : 0;
  e.camera = f.camera;
  e.hidden = f.hidden;
  e.marker = f.marker;
  e.seal = f.seal;
  e.weight = UserWeight(e.role, e.vip, e.star);
  e.overlay = UserOverlay(e.role, e.vip);
  BuildPictures(e);
  entries_.push_back(std::move(e));
  // byId_ keeps iterators, so entries_ must be a container that leaves them valid when other users
  // come and go.
  auto it = std::prev(entries_.end());
  byId_[f.id] = it;
  BuildRow(*it);
  Count(*it, +1);
  Captions();
}

void TUserListModel::RemoveUser(std::int32_t id) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return;
  // The entry is still needed for the counts, and byId_ still holds the iterator that erase uses,
  // so the map's node goes last.
  Count(*it->second, -1);
  Captions();
  DropRow(id);
  entries_.erase(it->second);
  byId_.erase(it);
}

void TUserListModel::ClearUsers() {
  rows_.clear();
  view_.ClearRows();
  entries_.clear();
  byId_.clear();
  all_ = managers_ = mic_ = 0;
  Captions();
}

void TUserListModel::SetUserMic(std::int32_t id, std::int16_t mic) {
  TUserEntry* e = Find(id);
  if (!e) return;
  Count(*e, -1);
  e->mic = mic;
  Count(*e, +1);
  Captions();
  BuildPictures(*e);
  int row = RowOf(id);
  // The mic does not affect the weight, so a listed row can be redrawn in place. On the mic tab,
  // leaving the mic drops the row and taking it adds one.
  if (row >= 0 && RowAllowed(*e)) view_.UpdateRow(static_cast<std::size_t>(row), *e);
  else if (row >= 0) DropRow(id);
  else BuildRow(*e);
}

void TUserListModel::SetUserRole(std::int32_t id, std::uint16_t role) {
  TUserEntry* e = Find(id);
  if (!e) return;
  Count(*e, -1);
  e->role = role;
  e->weight = UserWeight(e->role, e->vip, e->star);
  e->overlay = UserOverlay(e->role, e->vip);
  BuildPictures(*e);
  // The weight may have changed, so the row is taken out and inserted again at its new place.
  RebuildRow(*e);
  Count(*e, +1);
  Captions();
}

void TUserListModel::RenameUser(std::int32_t id, const std::string& nick, std::int16_t picture) {
  TUserEntry* e = Find(id);
  if (!e) return;
  e->nick = std::string(GbkCut(nick.substr(0, nick.find('\0')), TUserEntry::kNickBytes));
  e->picture = picture >= 0 && picture <= 38 ? picture : 0;
  BuildPictures(*e);
  RebuildRow(*e);
}

void TUserListModel::SetUserSeal(std::int32_t id, std::int32_t seal) {
  TUserEntry* e = Find(id);
  if (!e) return;
  e->seal = seal;
  if (int row = RowOf(id); row >= 0) view_.UpdateRow(static_cast<std::size_t>(row), *e);
}

void TUserListModel::SetUserFlag(std::int32_t id, bool marker) {
  TUserEntry* e = Find(id);
  if (!e) return;
  e->marker = marker;
  BuildPictures(*e);
  RebuildRow(*e);
}

// Roles 100 and 200 fall back to the VIP grade divided by 100, so VIP 1030 becomes role 10. The
// IDs are collected first so that the walk over entries_ is finished before any user changes.
void TUserListModel::ResetCastleRoles() {
  std::vector<std::int32_t> castle;
  for (const auto& e : entries_)
    if (e.Role() == 100 || e.Role() == 200) castle.push_back(e.id);
  for (std::int32_t id : castle)
    if (TUserEntry* e = Find(id)) SetUserRole(id, static_cast<std::uint16_t>(e->vip / 100));
}

void TUserListModel::SetTab(int tab) {
  if (tab < kTabAll || tab > kTabMic) return;
  tab_ = tab;
  RebuildRows();
}

void TUserListModel::Tick() {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    TUserEntry* e = Find(rows_[i].id);
    if (!e) continue;
    // Tested before the steps so that users with still pictures are not redrawn on each tick.
    const bool moves = e->badge.first != e->badge.last || e->micIcon.first != e->micIcon.last ||
                       e->status.first != e->status.last;
    e->badge.Step();
    e->micIcon.Step();
    e->status.Step();
    if (moves) view_.UpdateRow(i, *e);
  }
}

TUserListModel::LocateResult TUserListModel::Locate(std::int32_t id) const {
  LocateResult r;
  if (id == ownId || !byId_.count(id)) return r;
  r.row = RowOf(id);
  // A known user without a row, for instance one hidden by the tab or the search, can be selected
  // but not scrolled to. The own ID and unknown IDs return the default result.
  r.selectOnly = r.row < 0;
  return r;
}

// Columns 0 and 1 stay empty for a high VIP, whose title comes from column 2, where BuildPictures
// puts the badge.
std::string UserHint(const TUserEntry& e, int column) {
  const bool high = IsHighVip(e.Role(), e.vip);
  switch (column) {
    case 0: return high ? "" : UserTitle(e.Role(), e.vip, e.star);
    case 2: return UserTitle(e.Role(), e.vip, e.star);
    case 1:
      if (high) return "";
      return e.mic >= 1 ? MicTypeName(e.mic) : e.camera ? "摄像头" : "";
    case 3: case 4: return Format("%s\r(%d)", {e.nick, e.id});
    default: return "";
  }
}

std::uint32_t UserTextColor(const TUserEntry& e) {
  // Hidden goes before the role, so a hidden user of role 70 gets this colour and not 255.
  if (e.hidden) return 3643906;
  return e.Role() < 30 ? 0 : 255;
}

UserClick DecideUserClick(std::int32_t rowId, std::int32_t ownId, bool selectAssigned, bool giftAssigned) {
  UserClick c;
  // Without a select handler the gift flag stays unset too, even when giftAssigned is true.
  if (rowId == ownId || !selectAssigned) return c;
  c.selectUser = true;
  c.selectToGift = giftAssigned;
  return c;
}

}  // namespace rk

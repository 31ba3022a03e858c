// Any sequence of user list operations: the rows mirror the model, run from the largest weight down,
// hold exactly the entries the row rule allows, and the counters match a recount.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/UserListModel.h"

namespace {
// Keeps only the IDs, in row order, and aborts inside the call that names a bad position, so a
// wrong index shows at its operation and not just in the final comparison.
class Rows : public rk::IUserListView {
 public:
  std::vector<std::int32_t> rows;
  void InsertRow(std::size_t i, const rk::TUserEntry& e) override {
    // An index equal to the size is an append; DeleteRow and UpdateRow need a row that exists.
    if (i > rows.size()) std::abort();
    rows.insert(rows.begin() + static_cast<long>(i), e.id);
  }
  void DeleteRow(std::size_t i) override {
    if (i >= rows.size()) std::abort();
    rows.erase(rows.begin() + static_cast<long>(i));
  }
  void UpdateRow(std::size_t i, const rk::TUserEntry& e) override {
    if (i >= rows.size() || rows[i] != e.id) std::abort();
  }
  void ClearRows() override { rows.clear(); }
  void SetCaptions(const std::string&, const std::string&, const std::string&) override {}
  void SelectTab(int) override {}
};
struct Box : rk::ISearchBox {
  std::string text;
  std::string Text() const override { return text; }
  bool Focused() const override { return true; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* d, std::size_t n) {
  Rows view;
  Box box;
  rk::TUserListModel list(view, &box);
  // The values include 24 and 25, the two sides of the manager limit used in the recount below.
  static const std::uint16_t roles[] = {0, 1, 25, 29, 30, 49, 50, 60, 70, 80, 100, 200, 235, 255, 0x119, 24};
  static const std::uint16_t vips[] = {0, 100, 1010, 1030, 1050, 1060, 1070, 2012, 2016, 2025, 2030, 2500};
  // Covers two-byte names, a tab, a lone lead byte and an empty name.
  static const char* const nicks[] = {"张三", "李四", "zs", "a\tb", "\xB0", ""};
  // Three bytes make one operation, for at most 400 operations; one or two bytes left over are
  // ignored.
  for (std::size_t i = 0; i + 3 <= n && i < 3 * 400; i += 3) {
    std::uint8_t op = d[i] % 11, a = d[i + 1], b = d[i + 2];
    // Gives -2 to 21, so that zero and negative IDs occur and the few IDs repeat often enough for
    // changes to hit existing entries.
    std::int32_t id = static_cast<std::int32_t>(a % 24) - 2;
    switch (op) {
      case 0: case 1: {
        rk::UserFields f;
        f.id = id;
        f.nick = nicks[b % 6];
        f.role = roles[b % 16];
        // The high half of b runs to 15 and wraps at 12: b = 0xD0 gives 13 % 12 = 1, a VIP of 100.
        f.vip = vips[(b >> 4) % 12];
        f.star = (b & 1) ? 2018 : 0;
        f.mic = static_cast<std::int16_t>((b % 24) - 2);
        f.picture = static_cast<std::int16_t>(b - 100);
        f.camera = b & 2;
        f.marker = b & 4;
        list.AddUser(f);
        break;
      }
      case 2: list.RemoveUser(id); break;
      case 3: list.SetUserMic(id, static_cast<std::int16_t>(static_cast<int>(b) - 100)); break;
      case 4: list.SetUserRole(id, roles[b % 16]); break;
      case 5: list.RenameUser(id, nicks[b % 6], static_cast<std::int16_t>(b)); break;
      case 6: list.SetUserFlag(id, b & 1); break;
      case 7: list.SetTab(b % 4); break;
      // The text is set before EditChange, so a search that reads the box there sees the new text.
      case 8: box.text = b % 3 == 0 ? "" : b % 3 == 1 ? "z" : "1"; list.Search().EditChange(); break;
      case 9: list.Tick(); break;
      case 10: if (b == 0) list.ClearUsers(); else list.ResetCastleRoles(); break;
    }
  }
  // The view mirrors the model, sorted, each allowed entry listed exactly once.
  if (view.rows.size() != list.RowCount()) std::abort();
  int all = 0, managers = 0, mic = 0;
  std::size_t allowed = 0;
  for (const auto& e : list.UserList()) {
    // Entries with an ID of 0 or less are left out of this total but still count as managers or as
    // on the microphone.
    all += e.id > 0;
    managers += e.Role() > 24;
    mic += e.OnMic();
    // A row listed twice counts as not listed, so duplicates fail as well as gaps.
    bool listed = std::count(view.rows.begin(), view.rows.end(), e.id) == 1;
    if (list.RowAllowed(e)) ++allowed;
    if (listed != list.RowAllowed(e)) std::abort();
  }
  // Each allowed entry has one row by now, so equal totals also rule out rows that belong to no
  // entry.
  if (allowed != view.rows.size()) std::abort();
  for (std::size_t i = 0; i < view.rows.size(); ++i) {
    if (view.rows[i] != list.RowUser(i)) std::abort();
    auto e = list.FindUserEntry(view.rows[i]);
    if (!e || !list.RowAllowed(*e)) std::abort();
    // The previous pass already found that row's entry, so the pointer can be used; equal weights
    // are accepted in either order.
    if (i > 0 && list.FindUserEntry(view.rows[i - 1])->weight < e->weight) std::abort();
  }
  if (all != list.CountAll() || managers != list.CountManagers() || mic != list.CountMic()) std::abort();
  return 0;
}

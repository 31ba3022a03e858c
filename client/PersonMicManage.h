// The users watching the user's own private mic (TPersonMicManage), and the rows of the dialog that
// lists them ("我的私麦") with its disconnect button.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shared/Platform.h"

namespace rk {

struct TPersonMicRecord {
  std::int32_t UserId = 0;
  std::string NickName;  // at most 31 bytes, whole GBK characters
  std::uint16_t Vip = 0;
  std::uint16_t Role = 0;
  LocalTime Since;
};

class TPersonMicManage {
 public:
  // Appends a copy (nick cut to 31 bytes) unless the user is listed; the first Since stays.
  void Add(const TPersonMicRecord& record);
  void Remove(std::int32_t userId);
  int Count() const { return int(items_.size()); }
  const TPersonMicRecord* Items(int index) const;

 private:
  std::vector<TPersonMicRecord> items_;
};

struct PersonMicRow {
  std::string caption;  // the decimal user ID
  std::string nick, vipName, since;
  bool checked = false;
};

// The dialog's list: rebuilt from the manager; "断开" calls the callback for each checked row from
// the last to the first (a caption that is not a number gives no call) and deletes the row. The
// manager is left alone.
class PersonMicRows {
 public:
  void Refresh(const TPersonMicManage& manager);
  std::vector<PersonMicRow>& Rows() { return rows_; }
  void Cut(const std::function<void(std::int32_t)>& disconnect);

 private:
  std::vector<PersonMicRow> rows_;
};

}  // namespace rk

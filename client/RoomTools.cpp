/*
 * Decides from rights, VIP grade and room switches whether a room tool may be used, and builds the
 * texts and page addresses that go with it. The refusal functions answer a text, or nullopt for
 * permission, and change nothing. Two parts keep state: Check compares against the tick noted by
 * Sent, so the caller has to call Sent once a shake goes out, and TWindowShake is begun by Start
 * and then driven by Tick until a step has done set.
 */
#include "client/RoomTools.h"

#include "shared/DelphiFormat.h"
#include "shared/APIUtils.h"

namespace rk {

const char* VipOnlyText() {
  return "<a href=\"\" target=\"_blank\">注册用户暂时无法使用此功能，请升级成VIP用户！</a>";
}

std::optional<std::string> ShakeSender::Check(std::int16_t rights, std::int32_t targetId, std::uint32_t now) const {
  if (rights < 10) return std::string("您没有发送窗口抖动的权限。");
  if (targetId <= 0) return std::string("请选择一个有效用户。");
  // The unsigned difference stays right when the tick counter wraps: lastTick 4294967000 and now
  // 500 give 796 ms, which is still too soon.
  if (shaken && static_cast<std::uint32_t>(now - lastTick) < 10000) return std::string("您发送窗口抖动过于频繁，请稍候再发。");
  return std::nullopt;
}

std::string ShakeSentText(std::string_view targetName, std::int32_t targetId) {
  return Format("您向%s(%d)发送了一个窗口抖动。", {EscapeHtmlLine(targetName), targetId});
}

void TWindowShake::Start(const ScreenRect& current, std::uint32_t now) {
  // During a shake the current rectangle is already offset, so taking it as home would leave the
  // window displaced for good.
  if (!running_) home_ = current;
  running_ = true;
  step_ = 0;
  start_ = now;
}

TWindowShake::Step TWindowShake::Tick(const ScreenRect& current, std::uint32_t now) {
  Step s;
  if (!running_) {
    s.rect = current;
    s.done = true;
    return s;
  }
  // Whichever limit is reached first ends the shake. The offsets add to the rectangle passed in,
  // so four moves of the same window cancel out; the 17th (step 16, 16 % 4 = 0) leaves it 3 pixels
  // to the right until home_ is restored.
  if (step_ <= kMaxStep && static_cast<std::uint32_t>(now - start_) <= kMaxMs) {
    static const int dx[4] = {3, 0, -3, 0}, dy[4] = {0, -3, 0, 3};
    s.rect = current;
    s.rect.left += dx[step_ % 4];
    s.rect.right += dx[step_ % 4];
    s.rect.top += dy[step_ % 4];
    s.rect.bottom += dy[step_ % 4];
    ++step_;
    return s;
  }
  running_ = false;
  s.rect = home_;
  s.done = true;
  return s;
}

HornChoice HornButton(std::int16_t rights, std::int32_t vip) {
  if (rights >= 236) return HornChoice::NoticeMenu;
  return IsVipMember(vip) ? HornChoice::HornDialog : HornChoice::VipOnly;
}

// Rights 30 to 234 depend on the room's switch, and from 235 on the switch is ignored.
// ForwardRefusal keeps the same limits, so change both together.
std::optional<std::string> TempNoticeRefusal(std::int16_t rights, bool switchOn) {
  if (rights < 30) return std::string("您没有发送临时公告的权限。");
  if (!switchOn && rights <= 234) return std::string("本房间目前不允许发送临时公告。");
  return std::nullopt;
}

std::optional<std::string> ForwardRefusal(std::int16_t rights, bool switchOn) {
  if (rights <= 29) return std::string("您没有发送临时公告的权限，不能转播");
  if (!switchOn && rights < 235) return std::string("本房间目前不允许发送临时公告，不能转播");
  return std::nullopt;
}

std::optional<std::string> PrivateMicManagerRefusal(std::int16_t ownMicType) {
  if (ownMicType <= 1) return std::string("您没有上私麦，不能查看私麦管理。");
  return std::nullopt;
}

std::string ProfilePageAddress(std::string_view page, std::int32_t ownId) {
  return Format("%s?uid=%d", {page, ownId});
}

std::string PayPageAddress(std::string_view page, std::int32_t ownerId) {
  return Format("%s?agentID=%d", {page, ownerId});
}

}  // namespace rk

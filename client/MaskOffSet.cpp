/*
 * Holds the message filter switches and keeps them in step with one section of the user's settings
 * file. Loading reads the switches and saves them at once, and a menu click flips one and saves
 * again. One index selects a switch, its key and its caption, so the three arrays must keep the
 * same order.
 */
#include "client/MaskOffSet.h"

#include "shared/IniFile.h"
#include "shared/Platform.h"

namespace rk {

const char* const TMaskOffSet::kKeys[kCount] = {
    "PublicChat", "PrivateChat", "UserEL", "Gift", "GiftTipInLaba", "GiftTipInPrivate",
    "PropSound", "PropShake", "LuxuryGiftInPrivate", "LuckWinning", "GiftXiannv"};
const char* const TMaskOffSet::kCaptions[kCount] = {
    "屏蔽公聊信息", "屏蔽私聊信息", "屏蔽用户进出信息", "屏蔽礼物信息", "屏蔽礼物在小喇叭提示",
    "屏蔽接收礼物在私聊框提示", "屏蔽道具声音", "屏蔽道具振动", "屏蔽大型道具私聊框提示",
    "屏蔽幸运礼物中奖提示", "屏蔽动画效果"};

void TMaskOffSet::Load(IFileSystem& files) {
  IniFile ini;
  ini.Load(files, fileName_);
  for (int i = 0; i < kCount; ++i) switches_[static_cast<std::size_t>(i)] = ini.ReadBool("MaskOff", kKeys[i], false);
  Save(files);
}

// Reads the existing file first so that its other sections survive the rewrite; a missing file is
// simply created from this section.
bool TMaskOffSet::Save(IFileSystem& files) const {
  if (fileName_.empty()) return false;
  IniFile ini;
  // A settings file that is there but cannot be read is left alone rather than cut to this section.
  if (!ini.Load(files, fileName_) && files.FileExists(fileName_)) return false;
  for (int i = 0; i < kCount; ++i) ini.WriteBool("MaskOff", kKeys[i], switches_[static_cast<std::size_t>(i)]);
  return ini.Save(files, fileName_);
}

bool TMaskOffSet::IsMasked(std::int32_t index) const {
  // 0x83 becomes 3, while -1 becomes 0x7F, which is past the last switch and so reads as not
  // masked.
  const int i = static_cast<std::uint8_t>(index) & 0x7F;
  return i < kCount && switches_[static_cast<std::size_t>(i)];
}

void TMaskOffSet::SetSwitch(std::int32_t index, bool on) {
  if (index >= 0 && index < kCount) switches_[static_cast<std::size_t>(index)] = on;
}

bool TMaskOffSet::MenuItemClick(int i, IFileSystem& files) {
  if (i < 0 || i >= kCount) return false;
  SetSwitch(i, !switches_[static_cast<std::size_t>(i)]);
  // The result is ignored: the switch stays flipped in memory even when the file cannot be
  // written.
  Save(files);
  return switches_[static_cast<std::size_t>(i)];
}

}  // namespace rk

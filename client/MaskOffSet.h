// The program's message filters: eleven switches that hide kinds of room messages, kept per user
// in section "MaskOff" of the user's settings file and shown as a check menu.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace rk {

class IFileSystem;

class TMaskOffSet {
 public:
  static constexpr int kCount = 11;
  static const char* const kKeys[kCount];
  static const char* const kCaptions[kCount];

  void SetFileName(std::string path) { fileName_ = std::move(path); }
  const std::string& FileName() const { return fileName_; }
  // Reads the switches (false when missing), then writes all eleven back.
  void Load(IFileSystem& files);
  bool Save(IFileSystem& files) const;

  // The index as an 8-bit value whose top bit is ignored; false outside 0 to 10.
  bool IsMasked(std::int32_t index) const;
  void SetSwitch(std::int32_t index, bool on);
  // A click on menu item i: the switch flips and the file is written. Its new state.
  bool MenuItemClick(int i, IFileSystem& files);

 private:
  std::string fileName_;
  std::array<bool, kCount> switches_{};
};

}  // namespace rk

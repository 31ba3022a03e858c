// Colour words: ready-made HTML fragments picked from a menu, read from "word.xml".
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rk {

class IFileSystem;

struct ColorWordInfo {
  static constexpr std::size_t kIndexBytes = 2, kNameBytes = 10, kHtmlBytes = 2999;
  std::string index;  // the key
  std::string name;   // menu caption
  std::string html;
};

class TColorWordManager {
 public:
  // Loads folder + "word.xml" once; later calls do nothing, also when the first found no file.
  // "images/" (any letter case) in a fragment becomes folder, so its pictures come from there.
  void LoadFromFolder(IFileSystem& files, const std::string& folder);
  bool Loaded() const { return loaded_; }

  const std::vector<ColorWordInfo>& Items() const { return items_; }
  // First colour word whose index equals key, letter case ignored; nullptr when none.
  const ColorWordInfo* Find(std::string_view key) const;

 private:
  std::vector<ColorWordInfo> items_;
  bool loaded_ = false;
};

}  // namespace rk

// Emotion faces grouped in tabs, read from "faceconfig.xml".
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rk {

class IFileSystem;

struct EmotionTab {
  static constexpr std::size_t kTypeBytes = 2, kTabNameBytes = 10;
  std::string type;  // the key
  std::string tabName;
};

struct EmotionFace {
  static constexpr std::size_t kPictureBytes = 10, kTypeBytes = 2, kNameBytes = 20;
  std::string picture;  // the key: picture file relative to the emotion folder
  std::string type;     // the tab it belongs to
  std::string name;
};

class TEmotionManager {
 public:
  // Loads folder + "faceconfig.xml" in place of what was loaded before; sets the loaded flag.
  void LoadFromFolder(IFileSystem& files, const std::string& folder);
  bool Loaded() const { return loaded_; }

  const std::vector<EmotionTab>& Tabs() const { return tabs_; }
  const std::vector<EmotionFace>& Faces() const { return faces_; }
  // First entry with that key, letter case ignored; nullptr when none.
  const EmotionTab* FindTab(std::string_view type) const;
  const EmotionFace* FindFace(std::string_view picture) const;

 private:
  std::vector<EmotionTab> tabs_;
  std::vector<EmotionFace> faces_;
  bool loaded_ = false;
};

}  // namespace rk

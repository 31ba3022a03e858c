// Gift catalogue ("GiftItem\gift.xml" or "GiftItem\WorldGift.xml"): groups of gifts with price,
// unit word and a 30 x 30 picture beside the file. Loaded on a worker thread and published whole:
// readers always see either the previous catalogue or the complete new one.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

class IFileSystem;

struct GiftInfo {
  static constexpr std::size_t kUnitBytes = 2, kNameBytes = 20;
  std::string key;  // the item's "id" exactly as written
  std::int16_t giftId = 0;
  std::int16_t groupId = 0;
  std::string unit;
  std::int16_t type = 0;
  std::string name;
  std::int32_t value = 0;
  std::uint8_t simple = 0;
  int pictureIndex = -1;  // into GiftCatalog::pictureFiles; -1 when the gift has no picture file
};

struct GiftCatalog {
  std::vector<GiftInfo> gifts;             // file order
  std::vector<std::string> pictureFiles;   // paths of the pictures that exist, in gift order
  // First gift whose key equals key, letter case ignored; nullptr when none.
  const GiftInfo* Find(std::string_view key) const;
};

// Picture file of a gift: the ID right-aligned in three places, "  7.bmp", "123.bmp".
std::string GiftPictureName(std::int16_t giftId);

class TGiftInfoManager {
 public:
  static constexpr const char* kDefaultUnit = "个";

  TGiftInfoManager();

  // Reads the UTF-8 file at path and replaces the catalogue with what it holds (empty when the
  // file is missing or does not parse: then false). Safe to call on any thread.
  bool LoadFromFile(IFileSystem& files, const std::string& path);

  // The catalogue as last published; never null.
  std::shared_ptr<const GiftCatalog> Gifts() const;

  bool IsTopValue(std::int32_t giftId) const;    // listed, and no gift is worth more
  std::string UnitName(std::int32_t giftId) const;  // the unit trimmed, else "个"
  std::int16_t QuickGiftId() const;              // the chosen one, else the first simple gift, else 0
  void SetQuickGiftId(std::int16_t giftId);
  std::int32_t QuickGiftCount() const;
  void SetQuickGiftCount(std::int32_t count);

 private:
  mutable std::mutex lock_;
  std::shared_ptr<const GiftCatalog> catalog_;
  std::int16_t quickGiftId_ = 0;
  std::int32_t quickGiftCount_ = 1;
};

}  // namespace rk

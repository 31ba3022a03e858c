/*
 * Reads a gift catalogue from XML and shares it between threads. A load builds the catalogue
 * without the lock and takes it just to replace the pointer. Readers copy that pointer under the
 * lock and search without it, so a replaced catalogue lives until its last holder lets go. The
 * quick gift and its count are guarded by the same mutex.
 */
#include "client/GiftInfoManager.h"

#include <cstdio>
#include <limits>

#include "client/XMLParser.h"
#include "client/XmlText.h"
#include "shared/GbkText.h"
#include "shared/Platform.h"
#include "shared/TextCodec.h"

namespace rk {

namespace {

template <typename Int>
Int ToInt(std::string_view text) {
  // The limits of Int are passed on so that the cast does not narrow the number; text that
  // ParseDecimal refuses becomes 0.
  auto v = xmltext::ParseDecimal(text, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max());
  return v ? static_cast<Int>(*v) : Int{0};
}

std::unique_ptr<GiftCatalog> ReadCatalog(IFileSystem& files, const std::string& path) {
  std::string bytes;
  if (!files.ReadFile(path, bytes)) return nullptr;
  std::string_view utf8 = bytes;
  // The byte order mark is removed here so that it does not reach the conversion or the parser as
  // text.
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  auto root = ParseXmlText(Utf8ToGbk(utf8));
  if (!root) return nullptr;
  auto catalog = std::make_unique<GiftCatalog>();
  const std::string folder = xmltext::FolderOf(path);
  for (const TXMLTag* group : root->ChildTags()) {
    const auto groupId = ToInt<std::int16_t>(group->GetAttribute("id"));
    for (const TXMLTag* item : group->ChildTags()) {
      GiftInfo gift;
      gift.key = item->GetAttribute("id");
      gift.giftId = ToInt<std::int16_t>(gift.key);
      gift.groupId = groupId;
      gift.unit = std::string(GbkCut(item->GetAttribute("unit"), GiftInfo::kUnitBytes));
      gift.type = ToInt<std::int16_t>(item->GetAttribute("type"));
      gift.name = std::string(GbkCut(item->GetAttribute("name"), GiftInfo::kNameBytes));
      gift.value = ToInt<std::int32_t>(item->GetAttribute("value"));
      gift.simple = item->GetAttribute("simple") == "1" ? 1 : 0;
      std::string picture = folder + GiftPictureName(gift.giftId);
      if (files.FileExists(picture)) {
        // The index is taken before the push, so it is the position of the new path. It counts
        // pictures, not gifts: if the first gift has no file, the second one gets index 0.
        gift.pictureIndex = static_cast<int>(catalog->pictureFiles.size());
        catalog->pictureFiles.push_back(std::move(picture));
      }
      catalog->gifts.push_back(std::move(gift));
    }
  }
  return catalog;
}

}  // namespace

const GiftInfo* GiftCatalog::Find(std::string_view key) const {
  for (const auto& gift : gifts)
    if (xmltext::EqualsNoCase(gift.key, key)) return &gift;
  return nullptr;
}

std::string GiftPictureName(std::int16_t giftId) {
  char name[16];
  // The longest result, "-32768.bmp", takes 10 characters and the terminator, which fits in 16.
  std::snprintf(name, sizeof name, "%3d.bmp", giftId);
  return name;
}

// Starting with an empty catalogue keeps the pointer non-null, so readers need no check before the
// first load.
TGiftInfoManager::TGiftInfoManager() : catalog_(std::make_shared<GiftCatalog>()) {}

bool TGiftInfoManager::LoadFromFile(IFileSystem& files, const std::string& path) {
  std::shared_ptr<const GiftCatalog> loaded;
  bool ok = true;
  try {
    loaded = ReadCatalog(files, path);
  } catch (const std::exception&) {
    // An exception from reading or parsing is treated like a missing file and does not leave this
    // method.
    loaded = nullptr;
  }
  if (!loaded) {
    ok = false;
    loaded = std::make_shared<GiftCatalog>();
  }
  std::lock_guard<std::mutex> guard(lock_);
  catalog_ = std::move(loaded);
  return ok;
}

std::shared_ptr<const GiftCatalog> TGiftInfoManager::Gifts() const {
  std::lock_guard<std::mutex> guard(lock_);
  return catalog_;
}

bool TGiftInfoManager::IsTopValue(std::int32_t giftId) const {
  // This copy keeps the catalogue, and with it the gift pointer, alive if another thread publishes
  // a new one meanwhile.
  auto catalog = Gifts();
  // Keys are compared as text, so ID 7 finds the key "7" but not "007".
  const GiftInfo* gift = catalog->Find(std::to_string(giftId));
  if (!gift) return false;
  // Only a strictly higher value refuses, so gifts that tie for the highest value all count as
  // top.
  for (const auto& other : catalog->gifts)
    if (other.value > gift->value) return false;
  return true;
}

std::string TGiftInfoManager::UnitName(std::int32_t giftId) const {
  auto catalog = Gifts();
  const GiftInfo* gift = catalog->Find(std::to_string(giftId));
  std::string_view unit = gift ? xmltext::Trim(gift->unit) : std::string_view();
  // The unit is a view into the catalogue held by this call, so it is copied into a string before
  // that hold ends.
  return unit.empty() ? kDefaultUnit : std::string(unit);
}

std::int16_t TGiftInfoManager::QuickGiftId() const {
  std::shared_ptr<const GiftCatalog> catalog;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // 0 stands for no choice, so setting 0 brings back the first simple gift.
    if (quickGiftId_ != 0) return quickGiftId_;
    catalog = catalog_;
  }
  for (const auto& gift : catalog->gifts)
    if (gift.simple == 1) return gift.giftId;
  return 0;
}

void TGiftInfoManager::SetQuickGiftId(std::int16_t giftId) {
  std::lock_guard<std::mutex> guard(lock_);
  quickGiftId_ = giftId;
}

std::int32_t TGiftInfoManager::QuickGiftCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return quickGiftCount_;
}

void TGiftInfoManager::SetQuickGiftCount(std::int32_t count) {
  std::lock_guard<std::mutex> guard(lock_);
  quickGiftCount_ = count;
}

}  // namespace rk

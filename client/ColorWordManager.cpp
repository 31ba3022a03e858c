#include "client/ColorWordManager.h"

#include "client/XMLParser.h"
#include "client/XmlText.h"
#include "shared/GbkText.h"

namespace rk {

void TColorWordManager::LoadFromFolder(IFileSystem& files, const std::string& folder) {
  if (loaded_) return;
  loaded_ = true;
  auto root = ParseXmlText(LoadTextFile(files, folder + "word.xml"));
  if (!root) return;
  std::vector<ColorWordInfo> items;
  for (const TXMLTag* item : root->FindChildTags("item")) {
    ColorWordInfo info;
    info.index = std::string(GbkCut(item->ChildText("index"), ColorWordInfo::kIndexBytes));
    info.name = std::string(GbkCut(item->ChildText("Name"), ColorWordInfo::kNameBytes));
    info.html = std::string(GbkCut(xmltext::ReplaceAllNoCase(item->ChildText("html"), "images/", folder),
                                    ColorWordInfo::kHtmlBytes));
    items.push_back(std::move(info));
  }
  items_ = std::move(items);
}

const ColorWordInfo* TColorWordManager::Find(std::string_view key) const {
  for (const auto& item : items_)
    if (xmltext::EqualsNoCase(item.index, key)) return &item;
  return nullptr;
}

}  // namespace rk

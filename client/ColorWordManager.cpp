/*
 * Reads the colour words from XML one time and then serves lookups by key from memory. The list is
 * built aside and moved into items_ when complete, with each field cut to its byte limit.
 */
#include "client/ColorWordManager.h"

#include "client/XMLParser.h"
#include "client/XmlText.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

namespace rk {
namespace {

// The folder as it may stand inside a quoted attribute value (either quote) and be read back as is.
std::string FolderForAttribute(const std::string& folder) {
  std::string out;
  // The ampersand has to be replaced before the apostrophe, or the "&#39;" added below would
  // itself become "&amp;#39;".
  for (char c : EscapeHtmlAttr(GbkReplaceAll(folder, "&", "&amp;"))) {
    if (c == '\'') out += "&#39;";
    else out += c;
  }
  return out;
}

}  // namespace

void TColorWordManager::LoadFromFolder(IFileSystem& files, const std::string& folder) {
  if (loaded_) return;
  loaded_ = true;
  auto root = ParseXmlText(LoadTextFile(files, folder + "word.xml"));
  if (!root) return;
  const std::string pictures = FolderForAttribute(folder);
  std::vector<ColorWordInfo> items;
  for (const TXMLTag* item : root->FindChildTags("item")) {
    ColorWordInfo info;
    info.index = std::string(GbkCut(item->ChildText("index"), ColorWordInfo::kIndexBytes));
    info.name = std::string(GbkCut(item->ChildText("Name"), ColorWordInfo::kNameBytes));
    // The cut follows the replacement, so the folder's length counts towards the 2999 bytes.
    info.html = std::string(GbkCut(xmltext::ReplaceAllNoCase(item->ChildText("html"), "images/", pictures),
                                    ColorWordInfo::kHtmlBytes));
    items.push_back(std::move(info));
  }
  items_ = std::move(items);
}

const ColorWordInfo* TColorWordManager::Find(std::string_view key) const {
  // The result points into items_, so it must not outlive the manager.
  for (const auto& item : items_)
    if (xmltext::EqualsNoCase(item.index, key)) return &item;
  return nullptr;
}

}  // namespace rk

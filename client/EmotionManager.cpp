/*
 * Fills two vectors, tabs and faces, from one XML file and finds entries in them by key. A load
 * builds new vectors and moves them in at the end, so a document that does not parse leaves both
 * empty. The lookups scan in file order and return pointers into the vectors, which the next load
 * makes invalid.
 */
#include "client/EmotionManager.h"

#include "client/XMLParser.h"
#include "client/XmlText.h"
#include "shared/GbkText.h"

namespace rk {



void TEmotionManager::LoadFromFolder(IFileSystem& files, const std::string& folder) {
  // Set before the file is read, so it records that a load was tried, not that it succeeded.
  loaded_ = true;
  std::vector<EmotionTab> tabs;
  std::vector<EmotionFace> faces;
  if (auto root = ParseXmlText(LoadTextFile(files, folder + "faceconfig.xml"))) {
    for (const TXMLTag* child : root->ChildTags()) {
      if (child->Name() == "FaceTab") {
        tabs.push_back({std::string(GbkCut(child->ChildText("nType"), EmotionTab::kTypeBytes)),
                        std::string(GbkCut(child->ChildText("TabName"), EmotionTab::kTabNameBytes))});
      } else if (child->Name() == "FC") {
        faces.push_back({std::string(GbkCut(child->ChildText("FP"), EmotionFace::kPictureBytes)),
                         std::string(GbkCut(child->ChildText("nType"), EmotionFace::kTypeBytes)),
                         std::string(GbkCut(child->ChildText("FN"), EmotionFace::kNameBytes))});
      }
    }
  }
  tabs_ = std::move(tabs);
  faces_ = std::move(faces);
}

const EmotionTab* TEmotionManager::FindTab(std::string_view type) const {
  for (const auto& tab : tabs_)
    if (xmltext::EqualsNoCase(tab.type, type)) return &tab;
  return nullptr;
}

const EmotionFace* TEmotionManager::FindFace(std::string_view picture) const {
  for (const auto& face : faces_)
    if (xmltext::EqualsNoCase(face.picture, picture)) return &face;
  return nullptr;
}

}  // namespace rk

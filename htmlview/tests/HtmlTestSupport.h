// Shared pieces of the view's native tests: fake pictures, a counting measurer, real fragments.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "htmlview/HtmlDocument.h"
#include "htmlview/TextMeasure.h"

namespace rk::html::test {

// Every picture under the folder is 24x24 unless its name holds "missing"; records what was asked.
class FakePictures : public IPictureSizer {
 public:
  bool PictureSize(const std::u16string& path, int& w, int& h) override {
    asked.push_back(path);
    if (path.find(u"missing") != std::u16string::npos) return false;
    w = h = 24;
    return true;
  }
  std::vector<std::u16string> asked;
};

class CountingMeasurer : public FixedTextMeasurer {
 public:
  void Advances(const FontSpec& f, std::u16string_view text, std::vector<int>& adv) override {
    measured += text.size();
    FixedTextMeasurer::Advances(f, text, adv);
  }
  FontMetrics Metrics(const FontSpec& f) override {
    families.push_back(f.family);
    return FixedTextMeasurer::Metrics(f);
  }
  void ReleaseFonts() noexcept override { ++releases; }
  size_t measured = 0;
  std::vector<std::u16string> families;  // of every font asked for
  int releases = 0;
};

inline constexpr char16_t kFolder[] = u"C:\\Prog\\";

// The chat panes' page: a body with the classes the fragments use.
inline const char* kTemplate =
    "<HTML><HEAD><STYLE>body{margin:4px; font:9pt 宋体; color:000000} .nickrgb{color:#0000FF; "
    "text-decoration:none} .red{color:red; text-decoration:none}</STYLE></HEAD><BODY></BODY></HTML>";

struct Page {
  CountingMeasurer measurer;
  FakePictures pictures;
  HtmlDocument doc{measurer, &pictures, kFolder};
  explicit Page(int width = 400, int height = 300) {
    doc.LoadPage(kTemplate);
    doc.SetViewport(width, height);
  }
};

void CollectBoxes(const Box& b, Box::Kind kind, std::vector<const Box*>& out);
std::vector<const Box*> Boxes(HtmlDocument& doc, Box::Kind kind);
std::vector<const Node*> Elements(const Node& root, Tag tag);

}  // namespace rk::html::test

// Model of LumoTextShow, the read-only chat log: coloured text and emoticons ("/:" and a number
// 01..60) broken into display lines at the visible width, each line aligned on its bottom; the view
// follows the end. A context menu copies all, clears, or saves the text.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine2d/widgets/MenuModel.h"
#include "engine2d/widgets/ScrollModel.h"
#include "engine2d/widgets/Seams.h"

namespace rk::e2d {

struct TextSegment {
  std::u16string text;  // empty for a picture
  std::uint32_t colour = 0;
  bool picture = false;
  std::int32_t frame = 0;
  Rect rect;  // content coordinates
};

// Emoticon codes in text: positions of "/" and their numbers. Codes 61..70 name no frame of the
// 60-frame sheet and stay text.
struct EmoticonCode {
  std::size_t pos;
  int number;
};
std::vector<EmoticonCode> FindExpressTxt(std::u16string_view text);

class LumoTextShowModel {
 public:
  static constexpr int kEmoticons = 60;
  using Line = std::vector<TextSegment>;

  // sheetFrame: one emoticon's size (0 x 0 when the sheet did not load).
  LumoTextShowModel(ITextMeasurer& measure, Size size, Size sheetFrame, IClipboard* clipboard = nullptr,
                    ISaveTarget* save = nullptr);
  LumoTextShowModel(const LumoTextShowModel&) = delete;
  LumoTextShowModel& operator=(const LumoTextShowModel&) = delete;

  void AppandMixedText(std::u16string_view text, std::uint32_t colour);
  void AppandMixedText(std::string_view gbk, std::uint32_t colour);
  void AppandText(std::u16string_view text, std::uint32_t colour) { AppandUnFormatText(text, colour); }
  void AppandText(std::string_view gbk, std::uint32_t colour);
  void Clear();
  // All segments' texts joined with nothing between them.
  std::u16string GetText() const;

  const std::deque<Line>& lines() const { return lines_; }
  int drawHeight() const { return drawHeight_; }
  ScrollWndModel& scroll() { return scroll_; }
  LumoMenu3Model* menu() { return menu_.get(); }
  // The segments of visible lines, moved into layer coordinates.
  void Draw(const std::function<void(const TextSegment&, const Rect&)>& draw) const;
  std::size_t VisibleLineCount() const;

  Point OnRightClick(Point p, int layerWidth);
  void OnMenuChoice(int id);
  void OnWheel(int delta) { scroll_.OnWheel(delta); }

 private:
  void AppandUnFormatText(std::u16string_view text, std::uint32_t colour);
  void AppandPiece(std::u16string_view text, std::uint32_t colour);
  void AppandImage(int code);
  void EnterNewLine();
  void AddItem(TextSegment seg, Size s);
  std::size_t FindLineHoriVisualChars(std::u16string_view text);
  // Index of the last character whose prefix fits width; -1 when none does.
  std::ptrdiff_t FindSpecLengthString(std::u16string_view text, int width);
  Size MesureString(std::u16string_view text);
  std::pair<std::size_t, std::size_t> VisibleRange() const;

  ITextMeasurer& measure_;
  IClipboard* clipboard_;
  ISaveTarget* save_;
  Size sheet_;
  ScrollWndModel scroll_;
  std::deque<Line> lines_;
  std::uint32_t colour_ = 0;
  int drawHeight_ = 3, lineHeight_ = 0, nextX_ = 1, lineTop_ = 3, lineSpace_ = 5;
  std::size_t lineItems_ = 0;
  int xWidth_;
  std::u16string scratch_;
  std::unique_ptr<LumoMenu3Model> menu_;
  int copyId_ = -1, clearId_ = -1, saveId_ = -1;
};

}  // namespace rk::e2d

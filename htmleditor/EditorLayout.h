// Lines of the editor's content at a width: text in one body font, pictures inline on the baseline
// (a missing one keeps a small empty frame), a mark ending its line. CJK wraps anywhere, Latin at
// blanks, an overlong word anywhere. Hit testing and caret moves work on these lines.
#pragma once
#include <cstddef>
#include <vector>

#include "htmleditor/EditorModel.h"
#include "htmlview/TextMeasure.h"

namespace rk::edit {

class EditorLayout {
 public:
  static constexpr int kMissingPicture = 16;  // side of the frame a missing picture keeps
  static constexpr int kMargin = 2;           // left and top padding of the content

  struct Line {
    std::size_t first = 0, end = 0;  // units [first, end); a mark, when there is one, is end - 1
    int y = 0, height = 0, baseline = 0;
    std::vector<int> xs;             // x of each position first..end (end - first + 1 values)
    bool endsWithMark = false;
  };
  struct Caret {
    int x = 0, y = 0, height = 0;
  };
  struct PictureBox {
    int width = 0, height = 0;
    bool missing = false;
  };

  // pictures may be null (every picture is missing).
  void Build(const EditorModel& model, html::ITextMeasurer& measurer, html::IPictureSizer* pictures,
             const html::FontSpec& font, int width);

  const std::vector<Line>& lines() const { return lines_; }
  int Height() const;                  // of all lines, margins included
  std::size_t LineOf(std::size_t pos) const;
  Caret CaretAt(std::size_t pos) const;
  std::size_t PositionAt(int x, int y) const;  // content coordinates
  // Caret moves.
  std::size_t LineHome(std::size_t pos) const;
  std::size_t LineEnd(std::size_t pos) const;
  std::size_t LineUp(std::size_t pos) const;
  std::size_t LineDown(std::size_t pos) const;
  // Unit box on its line (text: advance and line box; picture: its own size).
  const std::vector<int>& advances() const { return advances_; }
  const PictureBox& picture(std::size_t unit) const { return pictures_[unit]; }
  int ascent() const { return ascent_; }

 private:
  std::size_t LastPosition(const Line& line) const;  // where the caret may stand at the line's end
  std::vector<Line> lines_;
  std::vector<int> advances_;           // per unit
  std::vector<PictureBox> pictures_;    // per unit (pictures only)
  int ascent_ = 10, descent_ = 2;
};

}  // namespace rk::edit

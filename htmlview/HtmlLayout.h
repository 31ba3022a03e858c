// Layout of the document into boxes in document coordinates: blocks, line boxes with text runs and
// pictures, simple tables, floats as inline blocks, marquees as one-line scrolling boxes. The body's
// flow is incremental: appending children costs what they hold plus the last open line.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "htmlview/CssSheet.h"
#include "htmlview/CssStyle.h"
#include "htmlview/FormFields.h"
#include "htmlview/HtmlDom.h"
#include "htmlview/TextMeasure.h"

namespace rk::html {

struct Marquee {
  int contentWidth = 0, contentHeight = 0;
  enum Direction { Left, Right, Up, Down } direction = Left;
  int amount = 6;    // pixels per step
  int delayMs = 85;  // at least 60
  bool stopOnHover = false;
  bool paused = false;
  int offset = 0;  // of the content from its laid-out place, along the direction's axis
  int elapsed = 0;
};

struct Box {
  enum Kind : std::uint8_t { Block, Line, Text, Image, Placeholder };
  Kind kind = Block;
  Node* node = nullptr;     // the element, or the text node of a Text box
  Node* element = nullptr;  // innermost element (a Text box's parent element)
  int x = 0, y = 0, w = 0, h = 0;
  // Block: background, clipping and scrolling.
  bool hasBackground = false;
  std::uint32_t background = 0xFFFFFF;
  std::u16string backgroundImage;  // checked local path, empty when none
  bool clip = false;
  // The children lie one below the other in order (a flow's lines and blocks; not a table's cells,
  // which share rows and may span them): searches by y are valid.
  bool stacked = false;
  int border = 0;  // width of a frame drawn inside the box
  std::uint32_t borderColor = 0;
  std::unique_ptr<Marquee> marquee;  // a marquee clips and scrolls its children
  // Text: the run as shown, per-character advances, font, colour, baseline; Placeholder: label.
  std::u16string text;
  std::vector<int> advances;
  int font = -1;
  std::uint32_t color = 0;
  int baseline = 0;
  int seq = -1;  // Text: index in Layout::texts()
  // Image: checked local path.
  std::u16string src;
  std::vector<std::unique_ptr<Box>> children;
};

void ShiftBox(Box& box, int dx, int dy);


class Layout {
 public:
  Layout(ITextMeasurer& measurer, IPictureSizer* pictures, std::u16string programFolder);
  ~Layout();

  void SetViewport(int width, int height);
  int viewportWidth() const { return viewportW_; }
  int viewportHeight() const { return viewportH_; }

  // Distinct font specs one layout keeps until ReleaseFonts; past them text takes the default face.
  static constexpr size_t kMaxFonts = 96;

  // Forgets every box and the incremental state (no pointer into the document is kept); the next
  // Append lays the body out again. Never throws.
  void Reset() noexcept;
  // Forgets the fonts (and the measurer's); only after Reset, when no box refers to one.
  void ReleaseFonts() noexcept;
  // Lays the whole body out again.
  void Rebuild(Node& body, const CssSheet& sheet);
  // Lays out body children from index first on (all earlier ones are laid out already).
  void Append(Node& body, const CssSheet& sheet, size_t first);
  size_t laidOutChildren() const { return laidOut_; }
  // Counts full layouts: boxes laid out before an Append keep their place unless it changed.
  unsigned generation() const { return generation_; }

  const Box& root() const { return *root_; }
  int contentHeight() const;
  // Text boxes in document order (Box::seq is the index); boxes that scroll (Box::marquee set).
  const std::vector<Box*>& texts() const { return texts_; }
  const std::vector<Box*>& marquees() const { return marquees_; }
  const FontSpec& font(int id) const { return fonts_[static_cast<size_t>(id)]; }
  size_t fontCount() const { return fonts_.size(); }
  // Advances every marquee by elapsed milliseconds; true when one moved.
  bool StepMarquees(int elapsedMs);
  // The marquee whose box holds the point (document coordinates), or -1.
  int MarqueeAt(int x, int y) const;

  // Form fields get boxes of the sizer's size (nullptr: they take no room).
  void SetFieldSizer(IFieldSizer* sizer) { fieldSizer_ = sizer; }

  // Used by the formatting code.
  struct Impl;

 private:
  friend struct Impl;
  friend class Flow;
  ITextMeasurer& measurer_;
  IPictureSizer* pictures_;
  std::u16string folder_;
  int viewportW_ = 400, viewportH_ = 300;
  std::unique_ptr<Box> root_;
  std::vector<Box*> texts_;
  std::vector<Box*> marquees_;
  std::vector<std::pair<size_t, size_t>> marks_;  // list sizes before each body-level box
  void Collect(Box& box);
  std::vector<FontSpec> fonts_;
  std::vector<FontMetrics> metrics_;
  std::unordered_map<std::u16string, int> fontIndex_;
  std::unique_ptr<Impl> impl_;
  size_t laidOut_ = 0;
  unsigned generation_ = 0;  // of the selector caches, one per full layout
  IFieldSizer* fieldSizer_ = nullptr;
};

}  // namespace rk::html

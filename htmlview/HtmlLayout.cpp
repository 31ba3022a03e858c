/*
 * Turns the node tree into positioned boxes. Resolve computes an element's style from its
 * parent's; Flow then flattens a block's children into items, breaks them into lines and stacks
 * the boxes, while tables and marquees arrange their own and come back to Flow for the content.
 * Inner boxes are laid out at the origin and moved into place by ShiftBox. Rebuild creates a body
 * Flow that stays alive, so that Append can continue its open last line. Boxes and items hold
 * plain pointers to nodes and styles, so Reset has to run before nodes are freed.
 */
#include "htmlview/HtmlLayout.h"

#include <algorithm>

#include "htmlview/PicturePath.h"

namespace rk::html {

namespace {
constexpr int kIndefinite = 1 << 22;  // available width inside a horizontal marquee
// The limit is half of kIndefinite, so a width still counts as indefinite after margins and
// padding have been taken off it.
bool IsIndefinite(int w) { return w >= kIndefinite / 2; }
constexpr int kMaxTableColumns = 64;
constexpr int kMaxRowSpan = 64;

// Sums of widths along a line saturate: a run can be as long as the page.
constexpr long long kMaxCoord = 1 << 28;
// The sum is taken in 64 bits and held within 2^28 either way, so later additions of such values
// still fit an int.
int Sat(int a, int b) { return static_cast<int>(std::clamp(static_cast<long long>(a) + b, -kMaxCoord, kMaxCoord)); }

bool IsSpaceChar(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Closing punctuation that never starts a line.
bool NoBreakBefore(char16_t c) {
  static constexpr std::u16string_view kSet = u"，。、；：？！）》」』】〕”’,.;:?!)]}";
  return kSet.find(c) != std::u16string_view::npos;
}

// A missing, unreadable, automatic or percentage value gives def; a plain number is clamped, so a
// cellpadding of 500 with the range 0 to 200 gives 200.
int AttrInt(const Node& n, std::u16string_view name, int def, int lo, int hi) {
  const std::u16string* v = n.Attr(name);
  if (!v) return def;
  Length l;
  if (!ParseLength(*v, 12, l) || l.Auto() || l.percent) return def;
  return std::clamp(l.value, lo, hi);
}

// Leaves out as it was when the attribute is absent or cannot be parsed.
void AttrLength(const Node& n, std::u16string_view name, Length& out) {
  if (const std::u16string* v = n.Attr(name)) {
    Length l;
    if (ParseLength(*v, 12, l)) out = l;
  }
}

// A signed value counts from 3, not from the current size: "+1" gives index 4 and 18 pixels, "-5"
// is clamped to index 1 and 10 pixels. Only the first digit is read.
int FontSizeAttr(std::u16string_view v, int current) {
  static constexpr int kSizes[] = {10, 13, 16, 18, 24, 32, 48};
  v = Trim(v);
  if (v.empty()) return current;
  int sign = 0;
  if (v[0] == u'+' || v[0] == u'-') {
    sign = v[0] == u'+' ? 1 : -1;
    v.remove_prefix(1);
  }
  if (v.empty() || v[0] < u'0' || v[0] > u'9') return current;
  int n = v[0] - u'0';
  int index = sign ? 3 + sign * n : n;
  index = std::clamp(index, 1, 7);
  return kSizes[index - 1];
}
}  // namespace

// Box coordinates are absolute, so the whole subtree has to move along with its box.
void ShiftBox(Box& b, int dx, int dy) {
  b.x += dx;
  b.y += dy;
  b.baseline += dy;
  for (auto& c : b.children) ShiftBox(*c, dx, dy);
}

// One unit of a block's inline content. The style pointer refers to the style of an element, which
// has to live as long as the item is used.
struct Item {
  enum Kind : std::uint8_t { Text, Atomic, Break, OwnLine, Spacer };  // Spacer: an inline's padding
  Kind kind = Text;
  Node* node = nullptr;
  // For text this is the enclosing element, since a text node has no style; for the other kinds it
  // equals node.
  Node* element = nullptr;
  const ComputedStyle* style = nullptr;
  int font = -1;
  bool nowrap = false;
  std::u16string text;
  // One advance per character of text, in the same order.
  std::vector<int> adv;
  std::unique_ptr<Box> box;  // laid out with its margin box at the origin
  int w = 0, h = 0;          // margin box
  int marginLeft = 0, marginTop = 0;
  long long background = -1;  // Text: the enclosing inlines' background, -1 when none
};

// A place between items or inside a text item; off stays 0 for the other kinds, and item equal to
// the item count means the end.
struct Pos {
  size_t item = 0, off = 0;
  bool operator==(const Pos&) const = default;
};

class Flow;

struct Layout::Impl {
  Layout& L;
  // Borrowed from the caller and set anew by each Rebuild and Append.
  const CssSheet* sheet = nullptr;
  // How many tables are being laid out inside one another; LayoutTable uses it to limit repeated
  // work.
  int tableDepth = 0;
  // Kept after a layout, because its items and resume point let Append go on from the last line.
  std::unique_ptr<Flow> body;
  ComputedStyle rootStyle;

  explicit Impl(Layout& l) : L(l) {}

  // The style flags share one character: bold with underline is 1 | 4 = 5. The separator keeps the
  // family name apart from the size.
  static std::u16string FontKey(const FontSpec& f) {
    std::u16string key = f.family;
    key += u'\x1';
    key += static_cast<char16_t>(f.sizePx);
    key += static_cast<char16_t>((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0));
    return key;
  }

  // Returns an index valid for both fonts_ and metrics_, which therefore have to grow together.
  // Unknown faces fall back to the default before the lookup, so they share its entry.
  int FontId(const ComputedStyle& s) {
    FontSpec f;
    f.family = IsKnownFace(s.family) ? s.family : std::u16string(kDefaultFace);
    f.sizePx = s.sizePx;
    f.bold = s.bold;
    f.italic = s.italic;
    f.underline = s.underline;
    std::u16string key = FontKey(f);
    auto it = L.fontIndex_.find(key);
    if (it != L.fontIndex_.end()) return it->second;
    if (L.fonts_.size() >= kMaxFonts) {
      // Past the bound: the default face at the same size, else the first font the page made.
      f.family = kDefaultFace;
      key = FontKey(f);
      it = L.fontIndex_.find(key);
      if (it != L.fontIndex_.end()) return it->second;
      // Default-face fonts may go half as far again past the bound; after that index 0 is used,
      // which exists because the list is already full.
      if (L.fonts_.size() >= kMaxFonts + kMaxFonts / 2) return 0;
    }
    int id = static_cast<int>(L.fonts_.size());
    L.metrics_.push_back(L.measurer_.Metrics(f));
    L.fonts_.push_back(std::move(f));
    L.fontIndex_.emplace(std::move(key), id);
    return id;
  }
  const FontMetrics& Metrics(int font) const { return L.metrics_[static_cast<size_t>(font)]; }

  const ComputedStyle& Resolve(Node& el, const ComputedStyle& parent);
  // An empty result means the path was refused; callers then treat the element as having no
  // picture.
  std::u16string CheckedPath(std::u16string_view src) {
    std::u16string path;
    if (!AllowedPicturePath(src, L.folder_, path)) return {};
    return path;
  }

  // The width offered is for the margin box. The definite height is what percentage heights refer
  // to, negative when unknown, and shrink fits an automatic width to the content.
  std::unique_ptr<Box> LayoutBlock(Node& n, const ComputedStyle& cs, int availW, int definiteH, bool shrink);
  std::unique_ptr<Box> LayoutTable(Node& n, const ComputedStyle& cs, int availW, int definiteH);
  std::unique_ptr<Box> LayoutMarquee(Node& n, const ComputedStyle& cs, int availW, int definiteH);
  std::unique_ptr<Box> LayoutImage(Node& n, const ComputedStyle& cs);
  std::unique_ptr<Box> LayoutObject(Node& n, const ComputedStyle& cs);
  void LayoutAtomic(Item& it, int availW, int definiteH);
};

// Layers the style from weak to strong: inherited values, tag defaults, attributes, sheet rules,
// then the style attribute. The result replaces el.style, so references to the element's earlier
// style end here.
const ComputedStyle& Layout::Impl::Resolve(Node& el, const ComputedStyle& parent) {
  auto cs = std::make_unique<ComputedStyle>(parent.Inherit());
  ComputedStyle& s = *cs;
  switch (el.tag()) {
    case Tag::B: case Tag::Strong: case Tag::Th: s.bold = true; break;
    case Tag::I: case Tag::Em: s.italic = true; break;
    case Tag::U: s.underline = true; break;
    case Tag::A:
      if (el.Attr(u"href")) {
        s.color = 0x0000FF;
        s.underline = true;
      }
      break;
    default: break;
  }
  switch (el.tag()) {
    case Tag::Div: case Tag::Hr: s.display = Display::Block; break;
    case Tag::P:
      s.display = Display::Block;
      // The margins take the inherited font size; a rule that changes the size further down does
      // not change them.
      s.margin.top = s.margin.bottom = s.sizePx;
      break;
    case Tag::Center:
      s.display = Display::Block;
      s.align = TextAlign::Center;
      break;
    case Tag::Table: s.display = Display::Table; break;
    case Tag::Tr: case Tag::TBody: case Tag::THead: case Tag::TFoot: s.display = Display::Row; break;
    case Tag::Td: case Tag::Th: s.display = Display::Cell; break;
    case Tag::Marquee: s.display = Display::Marquee; break;
    case Tag::Object: s.display = Display::InlineBlock; break;
    case Tag::Head: case Tag::Style: case Tag::Script: case Tag::Title: case Tag::Meta: case Tag::Link:
    case Tag::Param: case Tag::Embed: case Tag::Iframe: case Tag::Applet: case Tag::NoScript: case Tag::Input:
    case Tag::Select: case Tag::Textarea:
      // Flow::Add leaves such an element out together with its whole subtree.
      s.display = Display::None;
      break;
    default: break;
  }
  // Presentational attributes, weaker than style rules.
  if (el.Is(Tag::Font)) {
    std::uint32_t c;
    if (const auto* v = el.Attr(u"color"); v && ParseColor(*v, c)) s.color = c;
    if (const auto* v = el.Attr(u"face"); v && !Trim(*v).empty()) {
      std::u16string_view f = Trim(*v);
      // Just the first face of a list is taken: "A, B" gives "A".
      s.family = std::u16string(Trim(f.substr(0, f.find(u','))));
    }
    if (const auto* v = el.Attr(u"size")) s.sizePx = FontSizeAttr(*v, s.sizePx);
  }
  // The attribute means vertical position on IMG and OBJECT and text alignment elsewhere; MARQUEE
  // and TABLE ignore it. An unknown value leaves the alignment as it was.
  if (const auto* v = el.Attr(u"align")) {
    std::u16string a = AsciiLower(Trim(*v));
    if (el.Is(Tag::Img) || el.Is(Tag::Object)) {
      if (a == u"absmiddle" || a == u"middle" || a == u"center") s.valign = VAlign::Middle;
      else if (a == u"texttop" || a == u"top") s.valign = VAlign::TextTop;
      else if (a == u"absbottom" || a == u"bottom") s.valign = VAlign::Bottom;
    } else if (!el.Is(Tag::Marquee) && !el.Is(Tag::Table)) {
      s.align = a == u"center" || a == u"middle" ? TextAlign::Center : a == u"right" ? TextAlign::Right : s.align;
    }
  }
  if (const auto* v = el.Attr(u"valign")) {
    std::u16string a = AsciiLower(Trim(*v));
    s.valign = a == u"top" ? VAlign::Top : a == u"bottom" ? VAlign::Bottom : VAlign::Middle;
  }
  if (el.Attr(u"nowrap") && (el.Is(Tag::Td) || el.Is(Tag::Th))) s.nowrap = true;
  if (el.Is(Tag::Img) || el.Is(Tag::Table) || el.Is(Tag::Td) || el.Is(Tag::Th) || el.Is(Tag::Marquee) ||
      el.Is(Tag::Object)) {
    AttrLength(el, u"width", s.width);
    AttrLength(el, u"height", s.height);
  }
  if (const auto* v = el.Attr(u"bgcolor")) {
    std::uint32_t c;
    if (ParseColor(*v, c)) {
      s.hasBackground = true;
      s.background = c;
    }
  }
  if (el.Is(Tag::Body)) {
    s.margin = {8, 8, 8, 8};
    std::uint32_t c;
    if (const auto* v = el.Attr(u"text"); v && ParseColor(*v, c)) s.color = c;
  }
  if (el.Is(Tag::Body) || el.Is(Tag::Table) || el.Is(Tag::Td) || el.Is(Tag::Th))
    if (const auto* v = el.Attr(u"background")) s.backgroundImage = *v;
  if (sheet) sheet->Apply(el, s, parent.sizePx, L.generation_);
  if (const auto* v = el.Attr(u"style")) ApplyDeclarations(*v, s, parent.sizePx);
  // A float is not taken out of the flow: it becomes an inline block on the current line, and text
  // does not wrap around it.
  if (s.floating != Float::None && s.display != Display::None) s.display = Display::InlineBlock;
  el.style = std::move(cs);
  return *el.style;
}

// The inline formatting of one block container: items flattened from its children, greedy line
// breaking (CJK at any character, Latin at blanks), blocks on lines of their own. The last line
// stays open so that appended children continue it.
class Flow {
 public:
  // The origin and width describe the container's content area. At least one pixel of width is
  // kept, and the container's own font becomes the strut of its lines.
  Flow(Layout::Impl& im, Box& container, int left, int top, int width, const ComputedStyle& cs, int definiteH)
      : im_(im), box_(container), left_(left), top_(top), width_(std::max(width, 1)), style_(cs),
        definiteH_(definiteH), strut_(im.FontId(cs)) {
    resumeY_ = y_ = top_;
    resumeChildren_ = box_.children.size();
    // Lines and blocks are added from top to bottom, so hit testing may search these children by
    // y.
    box_.stacked = true;
  }

  // inlineBackground: the background of the enclosing inline elements (-1: none).
  void Add(Node& n, const ComputedStyle& parent, Node* parentElement, long long inlineBackground = -1) {
    if (n.type() == NodeType::Comment) return;
    if (n.type() == NodeType::Text) {
      AddText(n, parent, parentElement, inlineBackground);
      return;
    }
    const ComputedStyle& cs = im_.Resolve(n, parent);
    if (cs.display == Display::None) return;
    if (n.Is(Tag::Br)) {
      Item it;
      it.kind = Item::Break;
      it.node = it.element = &n;
      it.style = &cs;
      items_.push_back(std::move(it));
      // Counts as a blank so that white space right after the BR is dropped.
      lastSpace_ = true;
      return;
    }
    bool atomic = n.Is(Tag::Img) || cs.display == Display::InlineBlock;
    // Rows and cells come here only outside a table, since LayoutTable walks its own; they are
    // then laid out as ordinary blocks.
    bool own = cs.display == Display::Block || cs.display == Display::Table || cs.display == Display::Marquee ||
               cs.display == Display::Row || cs.display == Display::Cell;
    if (atomic || own) {
      Item it;
      it.kind = atomic ? Item::Atomic : Item::OwnLine;
      it.node = it.element = &n;
      it.style = &cs;
      it.nowrap = cs.nowrap;
      items_.push_back(std::move(it));
      // A blank after a block is dropped, while one after an inline picture or box is kept.
      lastSpace_ = own;
      return;
    }
    // An inline element has no box, so its left and right margin and padding become gaps on the
    // line; the vertical ones have no effect.
    AddSpacer(n, cs, cs.padding.left + cs.margin.left);
    // The nearest inline with a background wins, and its colour travels down to the text boxes.
    // The wider type leaves room for -1 beside every 32-bit colour.
    long long bg = cs.hasBackground ? static_cast<long long>(cs.background) : inlineBackground;
    for (const auto& c : n.children()) Add(*c, cs, &n, bg);
    AddSpacer(n, cs, cs.padding.right + cs.margin.right);
  }

  // Lays out from the open last line on; returns the index of the first child box it made.
  size_t Run() {
    // Removes the line left open by the previous run; it is built again together with the items
    // added since.
    box_.children.resize(resumeChildren_);
    size_t first = resumeChildren_;
    y_ = resumeY_;
    Pos p = resume_;
    bool open = false;
    while (true) {
      SkipLeadingSpaces(p);
      if (p.item >= items_.size()) break;
      // Checkpoint at the start of every line: the last one is where an append resumes.
      size_t children = box_.children.size();
      int y = y_;
      Pos start = p;
      Item& it = items_[p.item];
      if (it.kind == Item::OwnLine) {
        PlaceBlock(it);
        p = {p.item + 1, 0};
        open = false;
      } else {
        bool broke = false;
        // broke is set when a BR or a block ends the line, and stays false when the line is full
        // or the items run out.
        Pos end = FindLineEnd(p, broke);
        EmitLine(p, end);
        p = end;
        open = !broke;
      }
      // Lines closed for good are not revisited. If "aaa bbb" ends in an open line, a later "ccc"
      // lays out that line again from its start and can join it.
      if (open) {
        resume_ = start;
        resumeChildren_ = children;
        resumeY_ = y;
      }
    }
    // The last line was closed, so the next run starts below it and keeps every box made so far.
    if (!open) {
      resume_ = p;
      resumeChildren_ = box_.children.size();
      resumeY_ = y_;
    }
    return first;
  }

  int bottom() const { return y_; }
  // Measured from the left content edge to the furthest line or block; callers use it to shrink a
  // box to its content.
  int usedWidth() const { return std::max(0, maxRight_ - left_); }

 private:
  void AddText(Node& n, const ComputedStyle& parent, Node* parentElement, long long background) {
    Item it;
    it.background = background;
    it.kind = Item::Text;
    it.node = &n;
    it.element = parentElement;
    it.style = &parent;
    it.nowrap = parent.nowrap;
    it.text.reserve(n.text().size());
    for (char16_t c : n.text()) {
      if (IsSpaceChar(c)) {
        // lastSpace_ carries over from the previous text node, so "a " followed by " b" keeps a
        // single blank between the letters.
        if (!lastSpace_) it.text += u' ';
        lastSpace_ = true;
      } else {
        it.text += c;
        lastSpace_ = false;
      }
    }
    if (it.text.empty()) return;
    it.font = im_.FontId(parent);
    im_.L.measurer_.Advances(im_.L.fonts_[static_cast<size_t>(it.font)], it.text, it.adv);
    // Forces one advance per character, since line breaking indexes both by the same offset.
    it.adv.resize(it.text.size(), 0);
    items_.push_back(std::move(it));
  }

  void AddSpacer(Node& n, const ComputedStyle& cs, int w) {
    // Negative margins are ignored here, and the width is capped so that a single inline cannot
    // push the line far out.
    if (w <= 0) return;
    Item it;
    it.kind = Item::Spacer;
    it.node = it.element = &n;
    it.style = &cs;
    it.w = std::min(w, 2000);
    items_.push_back(std::move(it));
  }

  // Passes over text items that hold nothing but blanks, and stops at the first item of another
  // kind.
  void SkipLeadingSpaces(Pos& p) {
    while (p.item < items_.size()) {
      Item& it = items_[p.item];
      if (it.kind != Item::Text) return;
      while (p.off < it.text.size() && it.text[p.off] == u' ') ++p.off;
      if (p.off < it.text.size()) return;
      p = {p.item + 1, 0};
    }
  }

  // Greedy search for the start of the next line; last remembers the latest place where a break is
  // allowed. With width 50 and 10 per character, "aaa bbb" reaches 40 after the blank and notes
  // offset 4; the second b would reach 60, so offset 4 is returned.
  Pos FindLineEnd(Pos p, bool& broke) {
    int x = 0;
    bool any = false, prevWide = false;
    Pos last{};
    bool haveLast = false;
    broke = false;
    for (; p.item < items_.size(); p = {p.item + 1, 0}) {
      Item& it = items_[p.item];
      if (it.kind == Item::Break) {
        broke = true;
        // The BR belongs to the line it ends, so the next line starts after it; a block is left
        // for Run to place.
        return {p.item + 1, 0};
      }
      if (it.kind == Item::OwnLine) {
        broke = true;
        return p;
      }
      if (it.kind == Item::Spacer) {
        // A gap widens the line without allowing a break at either side.
        x = Sat(x, it.w);
        continue;
      }
      if (it.kind == Item::Atomic) {
        // A box is laid out once and kept in the item until a line takes it. After an append the
        // reopened line finds it gone and makes it again.
        if (!it.box) im_.LayoutAtomic(it, width_, definiteH_);
        // The first thing on a line is accepted at any width; otherwise a box wider than the line
        // would never be placed.
        if (any && !it.nowrap && x + it.w > width_) return p;
        x = Sat(x, it.w);
        any = true;
        prevWide = false;
        if (!it.nowrap) {
          last = {p.item + 1, 0};
          haveLast = true;
        }
        continue;
      }
      for (size_t k = p.off; k < it.text.size(); ++k) {
        char16_t c = it.text[k];
        int a = it.adv[k];
        if (c == u' ') {
          // A blank may run past the width, as EmitLine cuts trailing blanks; the break is allowed
          // after it.
          x = Sat(x, a);
          prevWide = false;
          if (!it.nowrap && any) {
            last = {p.item, k + 1};
            haveLast = true;
          }
          continue;
        }
        bool wide = IsWideChar(c);
        // A break is allowed on either side of a wide character, except before closing
        // punctuation, which stays with the text it follows.
        if (any && !it.nowrap && (wide || prevWide) && !NoBreakBefore(c)) {
          last = {p.item, k};
          haveLast = true;
        }
        // A word longer than the line has no break to go back to and is cut at this character.
        // Because any is required, each line takes at least one character and Run moves on.
        if (any && !it.nowrap && x + a > width_) return haveLast ? last : Pos{p.item, k};
        x = Sat(x, a);
        any = true;
        prevWide = wide;
      }
    }
    return p;
  }

  // Works in two passes: the first collects the pieces and the largest extents above and below the
  // baseline, the second places boxes on that common baseline.
  void EmitLine(Pos start, Pos end) {
    struct Piece {
      Item* it;
      size_t a, b;
      int w;
    };
    std::vector<Piece> pieces;
    bool hasBreak = false;
    for (Pos p = start; p.item < items_.size() && (p.item < end.item || (p.item == end.item && p.off < end.off));
         p = {p.item + 1, 0}) {
      Item& it = items_[p.item];
      if (it.kind == Item::Break) {
        hasBreak = true;
        continue;
      }
      if (it.kind == Item::Spacer) {
        pieces.push_back({&it, 0, 0, it.w});
        continue;
      }
      if (it.kind == Item::Atomic) {
        if (!it.box) im_.LayoutAtomic(it, width_, definiteH_);
        pieces.push_back({&it, 0, 0, it.w});
        continue;
      }
      if (it.kind != Item::Text) continue;
      // The first item starts at the offset of start and the last one ends at the offset of end;
      // items between them are taken whole.
      size_t a = p.off, b = p.item == end.item ? end.off : it.text.size();
      if (pieces.empty())
        while (a < b && it.text[a] == u' ') ++a;
      if (a < b) pieces.push_back({&it, a, b, 0});
    }
    // Blanks at the end of a line hang outside it.
    while (!pieces.empty()) {
      Piece& last = pieces.back();
      if (last.it->kind != Item::Text) break;
      while (last.b > last.a && last.it->text[last.b - 1] == u' ') --last.b;
      if (last.b > last.a) break;
      pieces.pop_back();
    }
    // A line holding only a BR still gets a box with the height of the strut, which is what makes
    // an empty line visible.
    if (pieces.empty() && !hasBreak) return;
    // The container's own font sets the least height of a line, even when the line holds only
    // smaller text or a small picture.
    const FontMetrics& strut = im_.Metrics(strut_);
    int above = strut.ascent, below = strut.descent, width = 0;
    // A taller line height spreads its leading evenly above and below the strut.
    if (int leading = style_.LineHeight() - (strut.ascent + strut.descent); leading > 0) {
      // With a line height of 20 over ascent 12 and descent 3, the leading of 5 gives 2 above and
      // 3 below, so the line becomes 14 + 6.
      above += leading / 2;
      below += leading - leading / 2;
    }
    for (auto& pc : pieces) {
      if (pc.it->kind == Item::Text) {
        for (size_t k = pc.a; k < pc.b; ++k) pc.w = Sat(pc.w, pc.it->adv[k]);
        const FontMetrics& m = im_.Metrics(pc.it->font);
        above = std::max(above, m.ascent);
        below = std::max(below, m.descent);
      } else if (pc.it->kind == Item::Atomic) {
        auto [a, b] = AtomicExtent(*pc.it, strut);
        above = std::max(above, a);
        below = std::max(below, b);
      }
      width = Sat(width, pc.w);
    }
    auto line = std::make_unique<Box>();
    line->kind = Box::Line;
    line->node = line->element = box_.node;
    int offset = 0;
    // A line wider than its container keeps to the left edge, and inside a horizontal marquee
    // there is no real width to align to.
    if (width < width_ && !IsIndefinite(width_)) {
      if (style_.align == TextAlign::Center) offset = (width_ - width) / 2;
      else if (style_.align == TextAlign::Right) offset = width_ - width;
    }
    line->x = left_ + offset;
    line->y = y_;
    line->w = width;
    line->h = above + below;
    line->baseline = y_ + above;
    int x = line->x;
    for (auto& pc : pieces) {
      Item& it = *pc.it;
      if (it.kind == Item::Text) {
        auto t = std::make_unique<Box>();
        const FontMetrics& m = im_.Metrics(it.font);
        t->kind = Box::Text;
        t->node = it.node;
        t->element = it.element;
        t->x = x;
        // Subtracting each font's own ascent makes texts of different sizes stand on one baseline.
        t->y = line->baseline - m.ascent;
        t->w = pc.w;
        t->h = m.ascent + m.descent;
        t->baseline = line->baseline;
        t->text = it.text.substr(pc.a, pc.b - pc.a);
        t->advances.assign(it.adv.begin() + static_cast<long>(pc.a), it.adv.begin() + static_cast<long>(pc.b));
        t->font = it.font;
        t->color = it.style->color;
        t->hasBackground = it.background >= 0;  // the enclosing inlines' background behind the text
        t->background = static_cast<std::uint32_t>(it.background < 0 ? 0 : it.background);
        line->children.push_back(std::move(t));
      } else if (it.kind == Item::Atomic) {
        auto [a, b] = AtomicExtent(it, strut);
        std::unique_ptr<Box> child = std::move(it.box);
        // The box was laid out with its margin box at the origin, so this shift puts the margin
        // edge, not the border, at x.
        ShiftBox(*child, x, line->baseline - a);
        line->children.push_back(std::move(child));
      }
      x = Sat(x, pc.w);
    }
    maxRight_ = std::max(maxRight_, Sat(Sat(left_, offset), width));
    y_ += line->h;
    box_.children.push_back(std::move(line));
  }

  // Splits the height into the parts above and below the baseline. With height 40 and ascent 12,
  // middle gives 20 + 4 = 24 above and 16 below, top gives 12 and 28, and the default stands it on
  // the baseline.
  std::pair<int, int> AtomicExtent(const Item& it, const FontMetrics& strut) const {
    int h = it.h;
    // Floats sit at the top of their line, as the fragments' side-by-side floats need.
    VAlign v = it.style->floating != Float::None ? VAlign::Top : it.style->valign;
    switch (v) {
      case VAlign::Middle: {
        int a = h / 2 + strut.ascent / 3;
        return {a, std::max(0, h - a)};
      }
      case VAlign::Top: case VAlign::TextTop: return {strut.ascent, std::max(0, h - strut.ascent)};
      default: return {h, 0};
    }
  }

  void PlaceBlock(Item& it) {
    if (!it.box) im_.LayoutAtomic(it, width_, definiteH_);
    std::unique_ptr<Box> b = std::move(it.box);
    int offset = 0;
    // Only centring moves a block sideways; one that fills the width gets no offset.
    if (style_.align == TextAlign::Center && it.w < width_ && !IsIndefinite(width_)) offset = (width_ - it.w) / 2;
    ShiftBox(*b, left_ + offset, y_);
    maxRight_ = std::max(maxRight_, Sat(Sat(left_, offset), it.w));
    // The height includes both margins, so margins of neighbouring blocks add up: two paragraphs
    // with 16 pixels each stand 32 apart.
    y_ += it.h;
    box_.children.push_back(std::move(b));
  }

  Layout::Impl& im_;
  Box& box_;
  int left_, top_, width_;
  // Held by reference, so the style has to outlive the Flow; for the page this is the style stored
  // in the body node.
  const ComputedStyle& style_;
  int definiteH_;
  int strut_;
  // Grows with each append and is not trimmed, so the position in resume_ stays valid.
  std::vector<Item> items_;
  // Starts as true so that white space at the very beginning of the container is dropped.
  bool lastSpace_ = true;
  int y_ = 0, maxRight_ = 0;
  // Where the next run starts: the beginning of the open last line, or the place after the last
  // closed one. The two values below go with it.
  Pos resume_;
  size_t resumeChildren_ = 0;
  int resumeY_ = 0;
};

// IMG and OBJECT are chosen by tag before display is looked at. Inline blocks shrink to their
// content, while blocks on their own line fill the width.
void Layout::Impl::LayoutAtomic(Item& it, int availW, int definiteH) {
  Node& n = *it.node;
  const ComputedStyle& cs = *it.style;
  std::unique_ptr<Box> b;
  if (n.Is(Tag::Img)) b = LayoutImage(n, cs);
  else if (n.Is(Tag::Object)) b = LayoutObject(n, cs);
  else if (cs.display == Display::Table) b = LayoutTable(n, cs, availW, definiteH);
  else if (cs.display == Display::Marquee) b = LayoutMarquee(n, cs, availW, definiteH);
  else b = LayoutBlock(n, cs, availW, definiteH, it.kind == Item::Atomic);
  // The item's size covers the margins, while the box itself keeps just its border area.
  it.w = b->w + cs.margin.left + cs.margin.right;
  it.h = b->h + cs.margin.top + cs.margin.bottom;
  it.box = std::move(b);
}

std::unique_ptr<Box> Layout::Impl::LayoutImage(Node& n, const ComputedStyle& cs) {
  auto b = std::make_unique<Box>();
  b->kind = Box::Image;
  b->node = b->element = &n;
  b->x = cs.margin.left;
  b->y = cs.margin.top;
  if (const auto* src = n.Attr(u"src")) b->src = CheckedPath(*src);
  int w = 0, h = 0;
  // Without a usable path, a sizer or a known size, the natural size is 0 by 0.
  if (!b->src.empty() && L.pictures_ && !L.pictures_->PictureSize(b->src, w, h)) w = h = 0;
  w = std::clamp(w, 0, 4096);
  h = std::clamp(h, 0, 4096);
  // A percentage is treated as not given, because no containing size reaches this function.
  int sw = cs.width.percent ? -1 : cs.width.value, sh = cs.height.percent ? -1 : cs.height.value;
  if (sw >= 0 && sh >= 0) {
    w = sw;
    h = sh;
  } else if (sw >= 0) {
    // One given side scales the other: a 200 by 100 picture with width 50 gets height 25. If the
    // natural size is unknown, the result is a square.
    h = w > 0 ? static_cast<int>(static_cast<long long>(h) * sw / w) : sw;
    w = sw;
  } else if (sh >= 0) {
    w = h > 0 ? static_cast<int>(static_cast<long long>(w) * sh / h) : sh;
    h = sh;
  }
  b->w = std::min(w, 4096);
  b->h = std::min(h, 4096);
  return b;
}

std::unique_ptr<Box> Layout::Impl::LayoutObject(Node& n, const ComputedStyle& cs) {
  // The flash movie cannot play: a placeholder that shows the points given in FlashVars "a=N".
  auto b = std::make_unique<Box>();
  b->kind = Box::Placeholder;
  b->node = b->element = &n;
  b->x = cs.margin.left;
  b->y = cs.margin.top;
  // An automatic or percentage size falls back to 240 by 120.
  b->w = cs.width.Auto() || cs.width.percent ? 240 : std::min(cs.width.value, 2000);
  b->h = cs.height.Auto() || cs.height.percent ? 120 : std::min(cs.height.value, 2000);
  b->font = FontId(cs);
  b->color = cs.color;
  for (const auto& c : n.children()) {
    if (!c->Is(Tag::Param)) continue;
    const auto* name = c->Attr(u"name");
    const auto* value = c->Attr(u"value");
    if (!name || !value || !EqualsNoCase(*name, u"flashvars")) continue;
    std::u16string_view v = *value;
    size_t i = 0;
    while (i < v.size()) {
      size_t amp = v.find(u'&', i);
      if (amp == std::u16string_view::npos) amp = v.size();
      std::u16string_view pair = v.substr(i, amp - i);
      // From "b=1&a=5" the second pair yields "5". Other characters are skipped, at most nine
      // digits are kept, and a later pair overrides an earlier one.
      if (pair.size() > 2 && pair.substr(0, 2) == u"a=") {
        std::u16string digits;
        for (char16_t d : pair.substr(2))
          if (d >= u'0' && d <= u'9' && digits.size() < 9) digits += d;
        if (!digits.empty()) b->text = u"骰子: " + digits + u" 点";
      }
      i = amp + 1;
    }
  }
  return b;
}

// A given width or height includes the padding: width 100 with 10 on each side leaves 80 for the
// content.
std::unique_ptr<Box> Layout::Impl::LayoutBlock(Node& n, const ComputedStyle& cs, int availW, int definiteH,
                                               bool shrink) {
  auto b = std::make_unique<Box>();
  b->kind = Box::Block;
  b->node = b->element = &n;
  const Edges& m = cs.margin;
  const Edges& p = cs.padding;
  b->x = m.left;
  b->y = m.top;
  // A percentage of an unknown width or height cannot be worked out and counts as automatic.
  int specW = cs.width.percent && IsIndefinite(availW) ? -1 : cs.width.Resolve(availW);
  int specH = cs.height.percent && definiteH < 0 ? -1 : cs.height.Resolve(std::max(definiteH, 0));
  int contentW = specW >= 0 ? specW - p.left - p.right : availW - m.left - m.right - p.left - p.right;
  contentW = std::max(contentW, 0);
  // Passes a known inner height on to the children, or -1 so that their percentage heights become
  // automatic.
  int childH = specH >= 0 ? std::max(0, specH - p.top - p.bottom) : -1;
  Flow f(*this, *b, b->x + p.left, b->y + p.top, contentW, cs, childH);
  for (const auto& c : n.children()) f.Add(*c, cs, &n);
  f.Run();
  // Happens after the lines are placed and changes only the box; a width given by the style is
  // left alone.
  if ((shrink || IsIndefinite(contentW)) && specW < 0) contentW = std::min(contentW, f.usedWidth());
  b->w = contentW + p.left + p.right;
  // A given height wins even over taller content, which then sticks out unless overflow is hidden.
  b->h = specH >= 0 ? specH : f.bottom() - b->y + p.bottom;
  b->hasBackground = cs.hasBackground;
  b->background = cs.background;
  if (!cs.backgroundImage.empty()) b->backgroundImage = CheckedPath(cs.backgroundImage);
  b->clip = cs.overflowHidden;
  return b;
}

// Gathers the rows, lays every cell out at its natural width, fits the columns to the table's
// width, repeats the cells if they became narrower, then settles the row heights and places
// everything.
std::unique_ptr<Box> Layout::Impl::LayoutTable(Node& t, const ComputedStyle& cs, int availW, int definiteH) {
  int pad = AttrInt(t, u"cellpadding", 1, 0, 200);
  int spacing = AttrInt(t, u"cellspacing", 2, 0, 200);
  // BORDER=n frames the table with n pixels and every cell with one; the style's border overrides.
  int frameAttr = AttrInt(t, u"border", 0, 0, 100);
  std::uint32_t frameColor = 0x808080;
  if (const auto* v = t.Attr(u"bordercolor")) ParseColor(*v, frameColor);
  // A border from the style beats the BORDER attribute. Its colour falls back to the text colour,
  // while an attribute border takes the table's frame colour.
  auto borderOf = [&](const ComputedStyle& s, int byAttr, int& width, std::uint32_t& color) {
    width = s.borderSet ? s.BorderWidth() : byAttr;
    color = !s.borderSet ? frameColor : s.hasBorderColor ? s.borderColor : s.color;
  };
  int frame;
  std::uint32_t frameRgb;
  borderOf(cs, frameAttr, frame, frameRgb);
  // The used width and content height are results of laying out the cell; minH is the height the
  // cell asks for, 0 when it asks for none.
  struct Cell {
    Node* node;
    const ComputedStyle* style;
    std::unique_ptr<Box> box;
    int used = 0, contentH = 0, minH = 0;
    size_t col = 0, span = 1;  // first column and columns spanned
    size_t rowSpan = 1;
  };
  std::vector<std::vector<Cell>> rows;
  std::vector<size_t> coveredTo(kMaxTableColumns, 0);  // rows before this index are taken by a rowspan
  auto addRow = [&](Node& tr, const ComputedStyle& parent) {
    const ComputedStyle& rs = Resolve(tr, parent);
    rows.emplace_back();
    size_t row = rows.size() - 1;
    size_t next = 0;
    for (const auto& c : tr.children()) {
      while (next < kMaxTableColumns && coveredTo[next] > row) ++next;
      if ((c->Is(Tag::Td) || c->Is(Tag::Th)) && next < kMaxTableColumns) {
        const ComputedStyle& s = Resolve(*c, rs);
        // Baseline is read as nothing having set an alignment. The reference s refers to the same
        // style object, so it sees the change below.
        if (!c->Attr(u"valign") && s.valign == VAlign::Baseline) {
          // Cells take the row's valign; middle when neither says.
          c->style->valign = tr.Attr(u"valign") ? rs.valign : VAlign::Middle;
        }
        size_t span = static_cast<size_t>(AttrInt(*c, u"colspan", 1, 1, kMaxTableColumns));
        // A span is cut at the column limit; at least one column remains because next was tested
        // above.
        span = std::min(span, kMaxTableColumns - next);
        size_t down = static_cast<size_t>(AttrInt(*c, u"rowspan", 1, 1, kMaxRowSpan));
        rows.back().push_back({c.get(), &s, nullptr, 0, 0, 0, next, span, down});
        // A ROWSPAN of 2 in row 0 stores 2, so row 1 skips this column and row 2 may use it again.
        for (size_t k = next; k < next + span; ++k) coveredTo[k] = row + down;
        next += span;
      }
    }
  };
  // Rows are taken from the table itself or from its sections; other children get no boxes.
  for (const auto& c : t.children()) {
    if (c->Is(Tag::Tr)) {
      addRow(*c, cs);
    } else if (c->Is(Tag::TBody) || c->Is(Tag::THead) || c->Is(Tag::TFoot)) {
      const ComputedStyle& gs = Resolve(*c, cs);
      for (const auto& r : c->children())
        if (r->Is(Tag::Tr)) addRow(*r, gs);
    }
  }
  size_t cols = 0;
  for (auto& r : rows)
    if (!r.empty()) cols = std::max(cols, r.back().col + r.back().span);
  int specW = cs.width.percent && IsIndefinite(availW) ? -1 : cs.width.Resolve(availW);
  int specH = cs.height.percent && definiteH < 0 ? -1 : cs.height.Resolve(std::max(definiteH, 0));
  // From here on the given height means the space inside the frame.
  if (specH >= 0) specH = std::max(0, specH - 2 * frame);
  // There is one more gap than columns: 3 columns with spacing 2 and a frame of 1 take 8 + 2 = 10
  // pixels.
  int gaps = spacing * static_cast<int>(cols + 1) + 2 * frame;
  int inner = std::max(0, (specW >= 0 ? specW : availW) - gaps);
  ++tableDepth;
  auto spanWidth = [&](const std::vector<int>& widths, const Cell& cell) {
    int w = spacing * static_cast<int>(cell.span - 1);
    for (size_t k = cell.col; k < cell.col + cell.span; ++k) w += widths[k];
    return w;
  };
  // Without widths this is the measuring pass, where each cell may take the whole inner width and
  // shrinks to its content. With widths the cells are built again at their final size.
  auto layCells = [&](const std::vector<int>* widths) {
    for (auto& r : rows)
      for (size_t c = 0; c < r.size(); ++c) {
        Cell& cell = r[c];
        int w = widths ? spanWidth(*widths, cell) - 2 * pad : inner - 2 * pad;
        // A cell's height is known when it says so in pixels, in percent of a table of known height,
        // or when it is the only row of such a table (the tip bar's tables of height 100%).
        int cellH = cell.style->height.percent ? -1 : cell.style->height.value;
        int rowsH = specH - spacing * static_cast<int>(rows.size() + 1);
        if (specH >= 0 && (cell.style->height.percent || (rows.size() == 1 && cell.style->height.Auto())))
          cellH = std::max(0, cell.style->height.percent ? cell.style->height.Resolve(rowsH) : rowsH);
        ComputedStyle cellStyle = *cell.style;
        int edge;
        std::uint32_t edgeRgb;
        borderOf(cellStyle, frameAttr > 0 ? 1 : 0, edge, edgeRgb);
        // The column decides the width, so the cell's own is removed from this copy; it is taken
        // into account through cell.used instead.
        cellStyle.width = Length{};
        cellStyle.height = cellH >= 0 ? Length{cellH, false} : Length{};
        cellStyle.padding = {pad + edge, pad + edge, pad + edge, pad + edge};
        cellStyle.margin = {};
        // Adding the padding back after the floor of 0 keeps a very narrow cell at least as wide
        // as its padding.
        cell.box = LayoutBlock(*cell.node, cellStyle, std::max(w, 0) + 2 * pad, -1, !widths);
        cell.box->border = edge;
        cell.box->borderColor = edgeRgb;
        cell.used = cell.box->w;
        if (!cell.style->width.Auto() && !cell.style->width.percent) cell.used = std::max(cell.used, cell.style->width.value);
        // Natural height of the content, for vertical alignment inside the row.
        const auto& kids = cell.box->children;
        // The last child marks the bottom of the content, to which the lower padding and edge are
        // added; an empty cell consists of padding and edges.
        cell.contentH = kids.empty() ? 2 * (pad + edge) : kids.back()->y + kids.back()->h - cell.box->y + pad + edge;
        cell.minH = std::max(cellH, 0);
      }
  };
  layCells(nullptr);
  std::vector<int> colW(cols, 0);
  for (auto& r : rows)
    for (auto& cell : r)
      if (cell.span == 1) colW[cell.col] = std::max(colW[cell.col], cell.used);
  // A spanning cell wider than its columns widens the last of them.
  for (auto& r : rows)
    for (auto& cell : r)
      if (cell.span > 1) {
        // Columns of 30 and 40 with spacing 2 offer 72; a cell that used 100 raises the second
        // column to 68.
        int have = spanWidth(colW, cell);
        if (cell.used > have) colW[cell.col + cell.span - 1] += cell.used - have;
      }
  long long sum = 0;
  for (int w : colW) sum += w;
  // A table with a given width fills it exactly; any other keeps its natural width up to the space
  // available.
  long long target = specW >= 0 ? specW - gaps : std::min<long long>(sum, inner);
  target = std::max<long long>(target, 0);
  if (cols > 0 && sum != target) {
    bool shrinking = sum > target;
    long long given = 0;
    for (size_t c = 0; c < cols; ++c) {
      // Columns scale in proportion: 100 and 300 fitted to 200 become 50 and 150. If all are 0
      // they share the width equally.
      colW[c] = sum > 0 ? static_cast<int>(colW[c] * target / sum) : static_cast<int>(target / static_cast<long long>(cols));
      given += colW[c];
    }
    // The last column takes what the divisions rounded off, so the widths add up to the target.
    colW[cols - 1] += static_cast<int>(target - given);
    // Narrower columns need their text wrapped again, while wider ones keep their boxes. Each
    // second pass also repeats all tables nested inside, doubling the work per level, hence the
    // limit of three levels.
    if (shrinking && tableDepth <= 3) {
      layCells(&colW);
    }
  }
  --tableDepth;
  std::vector<int> rowH(rows.size(), 0);
  std::vector<bool> rowSized(rows.size(), false);  // a cell of the row gives its height
  long long totalH = spacing * static_cast<long long>(rows.size() + 1);  // inside the frame
  size_t free = 0;
  for (size_t r = 0; r < rows.size(); ++r)
    for (auto& cell : rows[r]) {
      // A span reaching past the last row is cut to the rows that exist.
      cell.rowSpan = std::min(cell.rowSpan, rows.size() - r);
      // Spanning cells wait until the single-row cells have set the heights they are compared
      // with.
      if (cell.rowSpan > 1) continue;
      rowH[r] = std::max({rowH[r], cell.contentH, cell.minH});
      if (cell.minH > 0) rowSized[r] = true;
    }
  // A cell spanning rows taller than them makes the last of them taller.
  auto spanHeight = [&](size_t r, const Cell& cell) {
    long long h = spacing * static_cast<long long>(cell.rowSpan - 1);
    for (size_t k = r; k < r + cell.rowSpan; ++k) h += rowH[k];
    return h;
  };
  for (size_t r = 0; r < rows.size(); ++r)
    for (auto& cell : rows[r])
      if (cell.rowSpan > 1) {
        long long have = spanHeight(r, cell), need = std::max(cell.contentH, cell.minH);
        if (need > have) rowH[r + cell.rowSpan - 1] += static_cast<int>(need - have);
      }
  for (size_t r = 0; r < rows.size(); ++r) {
    totalH += rowH[r];
    if (!rowSized[r]) ++free;
  }
  // A table taller than its rows gives the rest to the rows without a height, or else to all.
  if (specH > totalH && !rows.empty()) {
    // With 100 given, 60 used and two of three rows without a height, those two grow by 20 each.
    long long extra = specH - totalH;
    size_t share = free > 0 ? free : rows.size();
    for (size_t r = 0; r < rows.size(); ++r)
      if (free == 0 || !rowSized[r]) rowH[r] += static_cast<int>(extra / static_cast<long long>(share));
    totalH = specH;
  }
  auto b = std::make_unique<Box>();
  b->kind = Box::Block;
  b->node = b->element = &t;
  b->x = cs.margin.left;
  b->y = cs.margin.top;
  b->w = static_cast<int>(std::min<long long>(target + gaps, 1 << 24));
  b->h = static_cast<int>(std::min<long long>(totalH + 2 * frame, 1 << 24));
  b->border = frame;
  b->borderColor = frameRgb;
  b->hasBackground = cs.hasBackground;
  b->background = cs.background;
  if (!cs.backgroundImage.empty()) b->backgroundImage = CheckedPath(cs.backgroundImage);
  std::vector<int> colX(cols, 0);
  // Each column starts after the widths before it and one spacing for each; the first one starts
  // after the frame and a spacing.
  for (size_t c = 0, x = static_cast<size_t>(b->x + frame + spacing); c < cols; ++c) {
    colX[c] = static_cast<int>(x);
    x += static_cast<size_t>(colW[c] + spacing);
  }
  int y = b->y + frame + spacing;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      Cell& cell = rows[r][c];
      int x = colX[cell.col];
      std::unique_ptr<Box> cb = std::move(cell.box);
      // Covers all spanned rows and the spacing between them, so the cell's background reaches the
      // bottom of its last row.
      int cellH = static_cast<int>(std::min<long long>(spanHeight(r, cell), 1 << 24));
      int off = 0;
      if (cell.style->valign == VAlign::Middle) off = (cellH - cell.contentH) / 2;
      else if (cell.style->valign == VAlign::Bottom) off = cellH - cell.contentH;
      // Moves the content alone for vertical alignment; the cell box then takes the full height
      // and is put in its place.
      for (auto& ch : cb->children) ShiftBox(*ch, 0, off);
      cb->w = spanWidth(colW, cell);
      cb->h = cellH;
      cb->hasBackground = cell.style->hasBackground;
      cb->background = cell.style->background;
      ShiftBox(*cb, x - cb->x, y - cb->y);
      b->children.push_back(std::move(cb));
    }
    y += rowH[r] + spacing;
  }
  return b;
}

// Lays the content out once at a fixed place; scrolling later changes just the offset, without a
// new layout.
std::unique_ptr<Box> Layout::Impl::LayoutMarquee(Node& n, const ComputedStyle& cs, int availW, int definiteH) {
  auto owned = std::make_unique<Marquee>();
  Marquee& mq = *owned;
  if (const auto* d = n.Attr(u"direction")) {
    std::u16string v = AsciiLower(Trim(*d));
    mq.direction = v == u"right" ? Marquee::Right : v == u"up" ? Marquee::Up : v == u"down" ? Marquee::Down : Marquee::Left;
  }
  mq.amount = AttrInt(n, u"scrollamount", 6, 1, 1000);
  // The delay is held at 60 milliseconds or more, even when the page asks for less.
  mq.delayMs = std::max(60, AttrInt(n, u"scrolldelay", 85, 0, 100000));
  // The handler's text is searched for the word "stop" in any letter case.
  if (const auto* h = n.Attr(u"onmouseover")) mq.stopOnHover = AsciiLower(*h).find(u"stop") != std::u16string::npos;
  bool horizontal = mq.direction == Marquee::Left || mq.direction == Marquee::Right;
  auto b = std::make_unique<Box>();
  b->kind = Box::Block;
  b->node = b->element = &n;
  b->x = cs.margin.left;
  b->y = cs.margin.top;
  int specW = cs.width.percent && IsIndefinite(availW) ? -1 : cs.width.Resolve(availW);
  int specH = cs.height.percent && definiteH < 0 ? -1 : cs.height.Resolve(std::max(definiteH, 0));
  // A marquee inside a horizontal marquee has no width to fill and gets 200 pixels.
  int w = specW >= 0 ? specW : IsIndefinite(availW) ? 200 : availW - cs.margin.left - cs.margin.right;
  w = std::max(w, 0);
  // The practically unlimited width keeps sideways scrolling text on one line, apart from explicit
  // breaks.
  Flow f(*this, *b, b->x, b->y, horizontal ? kIndefinite : w, cs, specH);
  for (const auto& c : n.children()) f.Add(*c, cs, &n);
  f.Run();
  mq.contentWidth = horizontal ? f.usedWidth() : w;
  mq.contentHeight = f.bottom() - b->y;
  b->w = w;
  b->h = specH >= 0 ? specH : mq.contentHeight;
  b->clip = true;
  b->hasBackground = cs.hasBackground;
  b->background = cs.background;
  // Starts with the content just outside the box on the side it enters from: a width of 300
  // scrolling left begins at offset 300.
  mq.offset = mq.direction == Marquee::Left ? w : mq.direction == Marquee::Right ? -mq.contentWidth
              : mq.direction == Marquee::Up ? b->h : -mq.contentHeight;
  b->marquee = std::move(owned);
  return b;
}

Layout::Layout(ITextMeasurer& measurer, IPictureSizer* pictures, std::u16string programFolder)
    : measurer_(measurer), pictures_(pictures), folder_(std::move(programFolder)), root_(std::make_unique<Box>()),
      impl_(std::make_unique<Impl>(*this)) {}

Layout::~Layout() = default;

void Layout::SetViewport(int width, int height) {
  viewportW_ = std::clamp(width, 1, 1 << 16);
  viewportH_ = std::clamp(height, 1, 1 << 16);
}

// The Flow goes first because it refers to the root box, and the lists go before the boxes they
// point at. The root object itself stays allocated, so root_ remains usable until the next
// Rebuild.
void Layout::Reset() noexcept {
  impl_->body.reset();
  texts_.clear();
  marquees_.clear();
  marks_.clear();
  *root_ = Box();
  laidOut_ = 0;
}

void Layout::ReleaseFonts() noexcept {
  // Boxes hold indices into the font lists, so they have to go before the lists are emptied.
  Reset();
  fonts_.clear();
  metrics_.clear();
  fontIndex_.clear();
  measurer_.ReleaseFonts();
}

void Layout::Rebuild(Node& body, const CssSheet& sheet) {
  impl_->body.reset();
  // Skips 0 when the counter wraps, since 0 is what newly made MatchKeys start with and must not
  // look current.
  if (++generation_ == 0) ++generation_;
  impl_->sheet = &sheet;
  texts_.clear();
  marquees_.clear();
  marks_.clear();
  root_ = std::make_unique<Box>();
  const ComputedStyle& cs = impl_->Resolve(body, impl_->rootStyle);
  const Edges& m = cs.margin;
  const Edges& p = cs.padding;
  root_->kind = Box::Block;
  root_->node = root_->element = &body;
  root_->w = viewportW_;
  root_->hasBackground = cs.hasBackground;
  root_->background = cs.background;
  if (!cs.backgroundImage.empty()) root_->backgroundImage = impl_->CheckedPath(cs.backgroundImage);
  root_->clip = cs.overflowHidden;  // the page shows no scroll bar
  // Percentage heights of top-level content refer to the viewport less the body's margins and
  // padding.
  int definiteH = std::max(0, viewportH_ - m.top - m.bottom - p.top - p.bottom);
  impl_->body = std::make_unique<Flow>(*impl_, *root_, m.left + p.left, m.top + p.top,
                                       std::max(1, viewportW_ - m.left - m.right - p.left - p.right), cs, definiteH);
  laidOut_ = 0;
  // The Flow and the body style now exist, so this call does not come back to Rebuild.
  Append(body, sheet, 0);
}

void Layout::Append(Node& body, const CssSheet& sheet, size_t first) {
  // Without a kept Flow, as after Reset, there is nothing to continue, so the whole body is laid
  // out.
  if (!impl_->body || !body.style) {
    Rebuild(body, sheet);
    return;
  }
  impl_->sheet = &sheet;
  const auto& kids = body.children();
  for (size_t i = first; i < kids.size(); ++i) impl_->body->Add(*kids[i], *body.style, &body);
  size_t from = impl_->body->Run();
  // Text and marquee lists: drop what the reopened line held, then collect the new boxes in order.
  if (from < marks_.size()) {
    // marks_ holds, for each root child, how many texts and marquees came before it. If from is 4
    // and its mark is 12 and 1, the first 12 texts and the first marquee stay; the rest pointed at
    // boxes Run has removed.
    texts_.resize(marks_[from].first);
    marquees_.resize(marks_[from].second);
    marks_.resize(from);
  }
  for (size_t i = marks_.size(); i < root_->children.size(); ++i) {
    marks_.emplace_back(texts_.size(), marquees_.size());
    Collect(*root_->children[i]);
  }
  laidOut_ = kids.size();
  root_->h = impl_->body->bottom() + body.style->margin.bottom + body.style->padding.bottom;
}

int Layout::contentHeight() const { return root_->h; }

// Parents come before children, in layout order. A text box's seq equals its index in texts_,
// which is what text positions refer to.
void Layout::Collect(Box& b) {
  if (b.kind == Box::Text) {
    b.seq = static_cast<int>(texts_.size());
    texts_.push_back(&b);
  }
  if (b.marquee) marquees_.push_back(&b);
  for (auto& c : b.children) Collect(*c);
}

bool Layout::StepMarquees(int elapsedMs) {
  bool moved = false;
  for (Box* b : marquees_) {
    Marquee& m = *b->marquee;
    if (m.paused) continue;
    // Time left over is carried to the next call: with a delay of 85, 200 milliseconds make two
    // steps and leave 30.
    m.elapsed += std::max(elapsedMs, 0);
    int steps = 0;
    while (m.elapsed >= m.delayMs && steps < 100) {
      m.elapsed -= m.delayMs;
      ++steps;
      switch (m.direction) {
        case Marquee::Left:
          m.offset -= m.amount;
          // Once the content has passed the left edge completely it enters again from the right;
          // the other directions work the same way on their own sides.
          if (m.offset + m.contentWidth < 0) m.offset = b->w;
          break;
        case Marquee::Right:
          m.offset += m.amount;
          if (m.offset > b->w) m.offset = -m.contentWidth;
          break;
        case Marquee::Up:
          m.offset -= m.amount;
          if (m.offset + m.contentHeight < 0) m.offset = b->h;
          break;
        case Marquee::Down:
          m.offset += m.amount;
          if (m.offset > b->h) m.offset = -m.contentHeight;
          break;
      }
    }
    // After a long pause the backlog is dropped, so the marquee does not race through it in the
    // following calls.
    if (steps >= 100) m.elapsed = 0;
    moved = moved || steps > 0;
  }
  return moved;
}

// Returns an index into marquees_, or -1. An outer marquee is listed before the ones inside it, so
// it is the one found.
int Layout::MarqueeAt(int x, int y) const {
  for (size_t i = 0; i < marquees_.size(); ++i) {
    const Box* b = marquees_[i];
    if (x >= b->x && x < b->x + b->w && y >= b->y && y < b->y + b->h) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace rk::html

/*
 * Keeps a page's node tree, its style sheet, its layout and the text selection consistent with
 * each other. Replacing operations decode the input to UTF-16, build detached nodes, drop the
 * layout and then swap the nodes in, while an append parses straight into the live body. Queries
 * about geometry or selection first run EnsureLayout, which rebuilds a dirty layout or lays out
 * just the body children added since. The selection is held as text box indices and offsets, so it
 * is checked against the current layout before use.
 */
#include "htmlview/HtmlDocument.h"

#include <algorithm>

#include "htmlview/HtmlTokenizer.h"
#include "htmlview/HtmlTreeBuilder.h"
#include "shared/TextCodec.h"

namespace rk::html {

namespace {
// Looks at the first 2048 bytes only, in a lower-cased copy, and lets the first "charset" decide:
// for charset="UTF-8" the loop skips the equals sign and the quote, then compares "utf-8".
bool DeclaresUtf8(std::string_view bytes) {
  std::string head(bytes.substr(0, 2048));
  for (auto& c : head)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  size_t at = head.find("charset");
  if (at == std::string::npos) return false;
  size_t i = at + 7;
  while (i < head.size() && (head[i] == ' ' || head[i] == '=' || head[i] == '"' || head[i] == '\'')) ++i;
  return head.compare(i, 5, "utf-8") == 0 || head.compare(i, 4, "utf8") == 0;
}

// Visits root and its descendants in document order. The explicit stack keeps deep trees off the
// call stack, and children are pushed in reverse so that the first one is popped first.
template <class F>
void Walk(const Node& root, F&& f) {
  std::vector<const Node*> stack{&root};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    f(*n);
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
  }
}

// The right and bottom edges are outside: a box with x 10 and w 5 covers 10 to 14, so two touching
// boxes never both claim a point.
bool Contains(const Box& b, int x, int y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

// Returns the deepest box at the point, trying later children first. A line box gives no hit of
// its own, so a gap in a line falls through to the enclosing block.
const Box* Hit(const Box& b, int x, int y) {
  if (b.clip && !Contains(b, x, y)) return nullptr;
  // Marquee content keeps its unscrolled coordinates, so the point is moved back instead: with an
  // offset of 30, a point at x 100 is looked up at 70.
  if (b.marquee) {
    const Marquee& m = *b.marquee;
    if (m.direction == Marquee::Left || m.direction == Marquee::Right) x -= m.offset;
    else y -= m.offset;
  }
  const auto& kids = b.children;
  // The binary search needs children in rising y order, which stacked stands for. Other boxes,
  // such as tables with cells side by side, take the linear branch.
  if (b.kind == Box::Block && b.stacked && kids.size() > 8) {
    // Stacked lines and blocks: search by y.
    auto it = std::upper_bound(kids.begin(), kids.end(), y, [](int v, const std::unique_ptr<Box>& c) { return v < c->y; });
    // Back from the last child that starts above the point, through all that still reach it.
    while (it != kids.begin()) {
      --it;
      if ((*it)->y + (*it)->h <= y) break;
      if (const Box* r = Hit(**it, x, y)) return r;
    }
  } else {
    // Blocks are entered even when the point is outside them, because their content may stick out;
    // a clipping block turns the point away itself.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (Contains(**it, x, y) || (*it)->kind == Box::Block)
        if (const Box* r = Hit(**it, x, y)) return r;
  }
  if (b.kind != Box::Line && Contains(b, x, y)) return &b;
  if (b.kind == Box::Line) return nullptr;
  return nullptr;
}
// The rules of every STYLE under root, reading swapped's children from standIn instead.
CssSheet SheetOf(const Node& root, const Node* swapped = nullptr, const Node* standIn = nullptr) {
  CssSheet sheet;
  std::vector<const Node*> stack{&root};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    // Reading the coming children here lets the new sheet be built while the tree is still
    // unchanged.
    const Node& kids = n == swapped ? *standIn : *n;
    if (n->Is(Tag::Style)) {
      for (const auto& c : kids.children())
        if (c->type() == NodeType::Text) sheet.Parse(c->text());
      continue;
    }
    for (auto it = kids.children().rbegin(); it != kids.children().rend(); ++it) stack.push_back(it->get());
  }
  return sheet;
}

}  // namespace

// Parsing a blank page points head_ and body_ into html_ from the start; later methods dereference
// body_ directly.
HtmlDocument::HtmlDocument(ITextMeasurer& measurer, IPictureSizer* pictures, std::u16string programFolder)
    : html_(MakeElement(u"html")), layout_(measurer, pictures, std::move(programFolder)) {
  ParsePage(u"", *html_, head_, body_);
}

HtmlDocument::~HtmlDocument() = default;

void HtmlDocument::Initialise() { initialised_ = true; }

// Every operation below builds what it needs first and frees old nodes only after the layout that
// points at them is gone: a failure (out of memory) leaves the document as it was, and no pointer
// of the document (html, head, body, layout, selection) ever refers to a freed node.

std::unique_ptr<Node> HtmlDocument::BlankPage(Node*& head, Node*& body) {
  auto html = MakeElement(u"html");
  ParsePage(u"", *html, head, body);
  return html;
}

// The sheet is built first because that can fail; only then is the layout dropped, along with the
// fonts the old page made.
void HtmlDocument::InstallPage(std::unique_ptr<Node> html, Node* head, Node* body) {
  CssSheet sheet = SheetOf(*html);
  Invalidate();
  layout_.ReleaseFonts();
  // After the swap the parameter owns the old tree, which is freed on return, when layout, head
  // and body no longer refer to it.
  html_.swap(html);
  head_ = head;
  body_ = body;
  sheet_ = std::move(sheet);
  ClearSelection();
}


void HtmlDocument::ReplaceChildren(Node& el, Node& standIn) {
  // A STYLE may be el itself, among the old children or among the new ones; in the other cases the
  // present sheet still fits and no rule is parsed again.
  bool styled = el.Is(Tag::Style) || HasStyle(el) || HasStyle(standIn);
  CssSheet sheet;
  if (styled) sheet = SheetOf(*html_, &el, &standIn);
  Invalidate();
  el.TakeChildren(standIn);  // the old children are now standIn's, freed with it
  if (styled) sheet_ = std::move(sheet);
}

void HtmlDocument::LoadPage(std::string_view bytes) {
  std::u16string text = DeclaresUtf8(bytes) ? DecodeUtf8(bytes) : GbkToUtf16(bytes);
  auto html = MakeElement(u"html");
  Node *head = nullptr, *body = nullptr;
  ParsePage(text, *html, head, body);
  InstallPage(std::move(html), head, body);
  initialised_ = true;
}

// True as well when n itself is a STYLE.
bool HtmlDocument::HasStyle(const Node& n) {
  bool found = false;
  Walk(n, [&](const Node& x) { found = found || x.Is(Tag::Style); });
  return found;
}

// New rules can match elements that are already laid out, so this asks for a full layout, not an
// append.
void HtmlDocument::RebuildSheet() {
  sheet_ = SheetOf(*html_);
  Changed();
}

// Does not mark the layout dirty: EnsureLayout notices that the body has more children than were
// laid out and adds just those.
void HtmlDocument::AppendFragment(std::string_view gbk) {
  if (!initialised_) return;
  size_t before = body_->children().size();
  ParseFragment(GbkToUtf16(gbk), *body_);
  bool styled = false;
  // Searching only from the old child count on keeps the cost independent of the page's length.
  for (size_t i = before; i < body_->children().size() && !styled; ++i) styled = HasStyle(*body_->children()[i]);
  if (styled) RebuildSheet();
}

// Fonts can be released here because ReplaceChildren has already dropped the boxes that hold font
// indices.
void HtmlDocument::ClearBody() {
  auto empty = MakeStandIn(*body_);
  ReplaceChildren(*body_, *empty);
  layout_.ReleaseFonts();
  ClearSelection();
}

void HtmlDocument::SetBodyInnerHtml(std::string_view gbk) {
  auto fresh = MakeStandIn(*body_);
  ParseFragment(GbkToUtf16(gbk), *fresh);
  ReplaceChildren(*body_, *fresh);
  ClearSelection();
}

Node* HtmlDocument::FindFirstById(std::string_view gbkId) { return html::FindFirstById(*html_, GbkToUtf16(gbkId)); }

// Another id can match other style rules, so the whole page is laid out again.
void HtmlDocument::SetId(Node& el, std::string_view gbkId) {
  el.SetAttr(u"id", GbkToUtf16(gbkId));
  Changed();
}

std::string HtmlDocument::InnerText(const Node& el) const { return Utf16ToGbk(html::InnerText(el)); }

// The root's content is the page: replacing it makes a new page, whose head and body exist again.
void HtmlDocument::SetInnerText(Node& el, std::string_view gbk) {
  std::u16string text = GbkToUtf16(gbk);
  if (&el == html_.get()) {
    Node *head = nullptr, *body = nullptr;
    auto html = BlankPage(head, body);
    // The text becomes a text node and is not parsed, so markup in it shows as characters.
    if (!text.empty()) body->Append(MakeText(std::move(text)));
    InstallPage(std::move(html), head, body);
    return;
  }
  auto fresh = MakeStandIn(el);
  if (!text.empty()) fresh->Append(MakeText(std::move(text)));
  ReplaceChildren(el, *fresh);
}

// For the root the input is parsed as a whole page, which gives a new head and body; for other
// elements it is a fragment in the context of el.
void HtmlDocument::SetInnerHtml(Node& el, std::string_view gbk) {
  std::u16string text = GbkToUtf16(gbk);
  if (&el == html_.get()) {
    auto html = MakeElement(u"html");
    Node *head = nullptr, *body = nullptr;
    ParsePage(text, *html, head, body);
    InstallPage(std::move(html), head, body);
    return;
  }
  auto fresh = MakeStandIn(el);
  ParseFragment(text, *fresh);
  ReplaceChildren(el, *fresh);
}

void HtmlDocument::ClearChildren(Node& el) {
  if (&el == html_.get()) {
    Node *head = nullptr, *body = nullptr;
    auto html = BlankPage(head, body);
    InstallPage(std::move(html), head, body);
    return;
  }
  auto empty = MakeStandIn(el);
  ReplaceChildren(el, *empty);
}

std::string HtmlDocument::BodyText() const { return Utf16ToGbk(html::InnerText(*body_)); }

std::optional<std::string> HtmlDocument::Attribute(const Node& el, std::string_view name) {
  std::u16string n;
  // Stored names are lower case, so "HREF" has to become "href" to be found. The cast through
  // unsigned char keeps bytes above 127 from being sign-extended.
  for (char c : name) n += static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + 32 : static_cast<unsigned char>(c));
  const std::u16string* v = el.Attr(n);
  if (!v) return std::nullopt;
  return Utf16ToGbk(*v);
}

const Node* HtmlDocument::LinkOf(const Node* el) {
  for (; el; el = el->parent())
    if (el->Is(Tag::A) && el->Attr(u"href")) return el;
  return nullptr;
}

void HtmlDocument::SetViewport(int width, int height) {
  if (width == layout_.viewportWidth() && height == layout_.viewportHeight()) return;
  layout_.SetViewport(width, height);
  Changed();
}

// A dirty layout is rebuilt in full; otherwise the children past laidOutChildren are appended,
// which leaves earlier text box indices in place.
void HtmlDocument::EnsureLayout() {
  if (dirty_) {
    layout_.Rebuild(*body_, sheet_);
    dirty_ = false;
    int n = static_cast<int>(layout_.texts().size());
    // A selection outlives a rebuild as long as both indices exist: with 5 text boxes left, a
    // focus at index 5 clears it.
    if (anchor_.seq >= n || focus_.seq >= n) ClearSelection();
  } else if (layout_.laidOutChildren() < body_->children().size()) {
    layout_.Append(*body_, sheet_, layout_.laidOutChildren());
  }
}

int HtmlDocument::ScrollHeight() {
  EnsureLayout();
  return layout_.contentHeight();
}

const Box& HtmlDocument::RootBox() {
  EnsureLayout();
  return layout_.root();
}

Layout& HtmlDocument::layout() {
  EnsureLayout();
  return layout_;
}

const Box* HtmlDocument::HitBox(int x, int y) {
  EnsureLayout();
  return Hit(layout_.root(), x, y);
}

Node* HtmlDocument::HitTest(int x, int y) {
  const Box* b = HitBox(x, y);
  if (!b) return body_;
  // The node of a text box is the text node itself, so its enclosing element is returned instead.
  Node* n = b->kind == Box::Text ? b->element : b->node;
  return n ? n : body_;
}

TextPosition HtmlDocument::PositionAt(int x, int y) {
  EnsureLayout();
  const auto& texts = layout_.texts();
  if (texts.empty()) return {};
  const Box* best = nullptr;
  int bestDist = 0;
  for (const Box* t : texts) {
    if (y < t->y || y >= t->y + t->h) continue;
    // Among the text boxes at this height the horizontally nearest wins; the distance is 0 inside
    // a box.
    int d = x < t->x ? t->x - x : x > t->x + t->w ? x - (t->x + t->w) : 0;
    if (!best || d < bestDist) {
      best = t;
      bestDist = d;
    }
  }
  // With no text at this height, the position is the start of the first box further down, or the
  // end of the last box when none is.
  if (!best) {
    for (const Box* t : texts)
      if (t->y > y) return {t->seq, 0};
    return {texts.back()->seq, texts.back()->text.size()};
  }
  size_t k = 0;
  int cx = best->x;
  // The position moves past a character once x reaches its middle, rounded up: for a character at
  // 100 with advance 7, x 104 falls after it and 103 before it.
  while (k < best->advances.size() && x >= cx + best->advances[k] / 2 + (best->advances[k] % 2)) {
    cx += best->advances[k];
    ++k;
  }
  return {best->seq, k};
}

// The ends are stored as given; Selection checks their range and puts them in order.
void HtmlDocument::SetSelection(TextPosition anchor, TextPosition focus) {
  anchor_ = anchor;
  focus_ = focus;
}

void HtmlDocument::SelectAll() {
  EnsureLayout();
  const auto& texts = layout_.texts();
  if (texts.empty()) {
    ClearSelection();
    return;
  }
  anchor_ = {0, 0};
  focus_ = {static_cast<int>(texts.size()) - 1, texts.back()->text.size()};
}

void HtmlDocument::ClearSelection() { anchor_ = focus_ = {}; }

// Both indices are tested against the current layout, and a selection dragged backwards is
// swapped. The outputs stay untouched when an index is out of range.
bool HtmlDocument::Selection(TextPosition& s, TextPosition& e) {
  EnsureLayout();
  int n = static_cast<int>(layout_.texts().size());
  if (anchor_.seq < 0 || focus_.seq < 0 || anchor_.seq >= n || focus_.seq >= n) return false;
  s = anchor_;
  e = focus_;
  if (e.seq < s.seq || (e.seq == s.seq && e.offset < s.offset)) std::swap(s, e);
  return !(s == e);
}

// Two different ends can still hold no text, as with the end of one box and the start of the box
// touching it, so the text itself is tested too.
bool HtmlDocument::CanCopy() {
  TextPosition s, e;
  return Selection(s, e) && !SelectedText16().empty();
}

std::u16string HtmlDocument::SelectedText16() {
  TextPosition s, e;
  if (!Selection(s, e)) return {};
  const auto& texts = layout_.texts();
  std::u16string out;
  const Box* prev = nullptr;
  for (int i = s.seq; i <= e.seq; ++i) {
    const Box* t = texts[static_cast<size_t>(i)];
    // Offsets are clamped because a rebuilt layout may hold shorter text under the same index.
    size_t a = i == s.seq ? std::min(s.offset, t->text.size()) : 0;
    size_t b = i == e.seq ? std::min(e.offset, t->text.size()) : t->text.size();
    // A box that starts at or below the previous baseline is on a new line; a horizontal gap on
    // the same line, left by a dropped blank or a picture, becomes one blank.
    if (prev && t->y >= prev->baseline) out += u"\r\n";
    else if (prev && t->x > prev->x + prev->w) out += u' ';
    if (b > a) out.append(t->text, a, b - a);
    prev = t;
  }
  for (auto& c : out)
    if (c == 0xA0) c = u' ';
  return out;
}

std::string HtmlDocument::SelectedText() { return Utf16ToGbk(SelectedText16()); }

bool HtmlDocument::StepMarquees(int elapsedMs) {
  EnsureLayout();
  return layout_.StepMarquees(elapsedMs);
}

}  // namespace rk::html

#include "htmlview/HtmlDom.h"

#include "htmlview/CssStyle.h"

namespace rk::html {

namespace {
struct TagName {
  std::u16string_view name;
  Tag tag;
};
// Names must be lower case; a name not listed here becomes Tag::Other.
constexpr TagName kTags[] = {
    {u"html", Tag::Html},     {u"head", Tag::Head},       {u"body", Tag::Body},     {u"style", Tag::Style},
    {u"script", Tag::Script}, {u"title", Tag::Title},     {u"meta", Tag::Meta},     {u"link", Tag::Link},
    {u"font", Tag::Font},     {u"a", Tag::A},             {u"img", Tag::Img},       {u"span", Tag::Span},
    {u"div", Tag::Div},       {u"b", Tag::B},             {u"i", Tag::I},           {u"u", Tag::U},
    {u"strong", Tag::Strong}, {u"em", Tag::Em},           {u"br", Tag::Br},         {u"p", Tag::P},
    {u"center", Tag::Center}, {u"hr", Tag::Hr},           {u"table", Tag::Table},   {u"tbody", Tag::TBody},
    {u"thead", Tag::THead},   {u"tfoot", Tag::TFoot},     {u"tr", Tag::Tr},         {u"td", Tag::Td},
    {u"th", Tag::Th},         {u"marquee", Tag::Marquee}, {u"object", Tag::Object}, {u"param", Tag::Param},
    {u"embed", Tag::Embed},   {u"iframe", Tag::Iframe},   {u"applet", Tag::Applet}, {u"noscript", Tag::NoScript},
    {u"input", Tag::Input},   {u"select", Tag::Select},   {u"textarea", Tag::Textarea},
};
}  // namespace

Tag TagFromName(std::u16string_view lowerName) {
  for (const auto& t : kTags)
    if (t.name == lowerName) return t.tag;
  return Tag::Other;
}

bool IsVoidTag(Tag tag) {
  switch (tag) {
    case Tag::Br: case Tag::Img: case Tag::Param: case Tag::Meta: case Tag::Link: case Tag::Hr:
    case Tag::Input: case Tag::Embed:
      return true;
    default:
      return false;
  }
}

Node::~Node() = default;

// Null means absent, while an attribute without a value gives an empty string. The pointer leads
// into attrs_, so adding or removing attributes can invalidate it.
const std::u16string* Node::Attr(std::u16string_view lowerName) const {
  for (const auto& a : attrs_)
    if (a.name == lowerName) return &a.value;
  return nullptr;
}

void Node::SetAttr(std::u16string_view lowerName, std::u16string value) {
  // The cached class and id may come from the attribute being changed.
  keys.reset();
  for (auto& a : attrs_)
    if (a.name == lowerName) {
      a.value = std::move(value);
      return;
    }
  attrs_.push_back({std::u16string(lowerName), std::move(value)});
}

void Node::RemoveAttr(std::u16string_view lowerName) {
  keys.reset();
  for (auto it = attrs_.begin(); it != attrs_.end(); ++it)
    if (it->name == lowerName) {
      attrs_.erase(it);
      return;
    }
}

// Sets the depth of the child alone, so a subtree is built from the top down: append the child
// first, then its own children.
Node* Node::Append(std::unique_ptr<Node> child) {
  child->parent_ = this;
  child->depth_ = depth_ + 1;
  children_.push_back(std::move(child));
  return children_.back().get();
}

void Node::RemoveChildren() { children_.clear(); }

void Node::TakeChildren(Node& from) noexcept {
  children_.swap(from.children_);
  for (auto& c : children_) c->parent_ = this;
  from.children_.clear();
}

void Node::TakeAttributes(Node& from) noexcept {
  attrs_.swap(from.attrs_);
  keys.reset();
}

bool Node::IsInside(const Node& ancestor) const {
  for (const Node* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

std::unique_ptr<Node> MakeElement(std::u16string_view lowerName) {
  return std::make_unique<Node>(NodeType::Element, TagFromName(lowerName), std::u16string(lowerName));
}

// Attributes are not copied; the name, tag and depth are what parsing and appending under it rely
// on.
std::unique_ptr<Node> MakeStandIn(const Node& el) {
  auto n = std::make_unique<Node>(el.type(), el.tag(), el.name());
  n->depth_ = el.depth();
  return n;
}

std::unique_ptr<Node> MakeText(std::u16string text) {
  auto n = std::make_unique<Node>(NodeType::Text, Tag::Other, std::u16string());
  n->text() = std::move(text);
  return n;
}

std::u16string AsciiLower(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

namespace {
bool IsBlockTag(Tag t) {
  switch (t) {
    case Tag::Div: case Tag::P: case Tag::Center: case Tag::Hr: case Tag::Table: case Tag::Tr:
    case Tag::Marquee: case Tag::Body:
      return true;
    default:
      return false;
  }
}

bool Hidden(const Node& n) {
  if (n.type() == NodeType::Comment) return true;
  switch (n.tag()) {
    case Tag::Script: case Tag::Style: case Tag::Head: case Tag::Title: case Tag::NoScript: case Tag::Object:
    case Tag::Iframe: case Tag::Applet:
      return n.IsElement();
    default:
      return false;
  }
}

// Adds nothing at the start or right after a line end, so nested blocks closing together give one
// line end.
void EndLine(std::u16string& out) {
  if (!out.empty() && out.back() != u'\n') out += u"\r\n";
}

void CollectText(const Node& n, std::u16string& out) {
  if (n.type() == NodeType::Text) {
    // Runs of white space read as one blank, as the page shows them.
    for (char16_t c : n.text()) {
      bool space = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
      if (space) {
        // The test looks at the output, not at this node, so blanks spread over neighbouring text
        // nodes also merge, and a line does not begin with one.
        if (!out.empty() && out.back() != u' ' && out.back() != u'\n') out += u' ';
      } else {
        // A non-breaking space turns into a plain blank but is not merged: two of them give two
        // blanks.
        out += c == 0xA0 ? u' ' : c;
      }
    }
    return;
  }
  if (Hidden(n)) return;
  if (n.Is(Tag::Br)) {
    while (!out.empty() && out.back() == u' ') out.pop_back();
    // Unlike EndLine this is unconditional, so two BR in a row leave an empty line.
    out += u"\r\n";
    return;
  }
  bool block = n.IsElement() && IsBlockTag(n.tag());
  if (block) EndLine(out);
  for (const auto& c : n.children()) CollectText(*c, out);
  // The tab keeps the texts of neighbouring cells apart; InnerText strips it at the very end.
  if (n.Is(Tag::Td) || n.Is(Tag::Th)) out += u'\t';
  if (block) EndLine(out);
}
}  // namespace

// Only the children are tested for being hidden, so asking a STYLE element directly returns its
// rules.
std::u16string InnerText(const Node& node) {
  std::u16string out;
  for (const auto& c : node.children()) CollectText(*c, out);
  while (!out.empty() && (out.back() == u'\n' || out.back() == u'\r' || out.back() == u' ' || out.back() == u'\t'))
    out.pop_back();
  return out;
}

// The comparison is case-sensitive, and an empty id finds nothing, even if an element has an empty
// id.
Node* FindFirstById(Node& root, std::u16string_view id) {
  if (id.empty()) return nullptr;
  // Iterative walk in document order: trees can be deep.
  std::vector<std::pair<Node*, size_t>> stack{{&root, 0}};
  if (const auto* v = root.Attr(u"id"); v && *v == id) return &root;
  while (!stack.empty()) {
    // Each entry holds a node and the index of its next child. The references lead into the stack,
    // so they must not be used after the push_back below.
    auto& [n, i] = stack.back();
    if (i >= n->children().size()) {
      stack.pop_back();
      continue;
    }
    Node* c = n->children()[i++].get();
    if (!c->IsElement()) continue;
    if (const auto* v = c->Attr(u"id"); v && *v == id) return c;
    stack.push_back({c, 0});
  }
  return nullptr;
}

}  // namespace rk::html

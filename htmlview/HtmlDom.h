// The document tree of the HTML view: elements, text and comments. Text is UTF-16 inside the view.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rk::html {

}  // namespace rk::html
#include "htmlview/CssStyle.h"
namespace rk::html {

// Elements the view knows; anything else is Tag::Other and lays out as an inline container.
enum class Tag : std::uint8_t {
  Other, Html, Head, Body, Style, Script, Title, Meta, Link, Font, A, Img, Span, Div, B, I, U, Strong, Em,
  Br, P, Center, Hr, Table, TBody, THead, TFoot, Tr, Td, Th, Marquee, Object, Param, Embed, Iframe,
  Applet, NoScript, Input, Select, Textarea,
};

Tag TagFromName(std::u16string_view lowerName);
bool IsVoidTag(Tag tag);

enum class NodeType : std::uint8_t { Element, Text, Comment };

// What selectors match an element against, kept between layouts of one generation: its classes and
// id (lower case) and a filter of the tags, classes and ids of all its ancestors.
struct MatchKeys {
  unsigned generation = 0;
  std::vector<std::u16string> classes;
  std::u16string id;
  std::uint64_t ancestors[4] = {};
};

struct Attribute {
  std::u16string name;   // lower case
  std::u16string value;  // entity-decoded
};

class Node {
 public:
  Node(NodeType type, Tag tag, std::u16string name) : type_(type), tag_(tag), name_(std::move(name)) {}
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeType type() const { return type_; }
  Tag tag() const { return tag_; }
  bool IsElement() const { return type_ == NodeType::Element; }
  bool Is(Tag t) const { return type_ == NodeType::Element && tag_ == t; }
  const std::u16string& name() const { return name_; }

  // Text of a text or comment node, raw content of SCRIPT/STYLE kept as a text child.
  std::u16string& text() { return text_; }
  const std::u16string& text() const { return text_; }

  const std::vector<Attribute>& attributes() const { return attrs_; }
  const std::u16string* Attr(std::u16string_view lowerName) const;
  void SetAttr(std::u16string_view lowerName, std::u16string value);
  void RemoveAttr(std::u16string_view lowerName);

  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  Node* Append(std::unique_ptr<Node> child);
  void RemoveChildren();
  // Replaces the children by those of from (a stand-in made by MakeStandIn); never throws.
  void TakeChildren(Node& from) noexcept;
  void TakeAttributes(Node& from) noexcept;
  int depth() const { return depth_; }
  // True when this node lies strictly inside ancestor's subtree.
  bool IsInside(const Node& ancestor) const;

  // Layout's per-element cache, rebuilt on every layout of the element.
  std::unique_ptr<ComputedStyle> style;
  // Selector matching's per-element cache (see MatchKeys).
  mutable std::unique_ptr<MatchKeys> keys;

 private:
  friend std::unique_ptr<Node> MakeStandIn(const Node& el);
  NodeType type_;
  Tag tag_;
  std::u16string name_;
  std::u16string text_;
  std::vector<Attribute> attrs_;
  Node* parent_ = nullptr;
  int depth_ = 0;
  std::vector<std::unique_ptr<Node>> children_;
};

std::unique_ptr<Node> MakeElement(std::u16string_view lowerName);
std::unique_ptr<Node> MakeText(std::u16string text);
// A detached element like el (same name, same depth) to build new content in before it is swapped in.
std::unique_ptr<Node> MakeStandIn(const Node& el);

// Lower-cases ASCII letters only.
std::u16string AsciiLower(std::u16string_view s);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

// Text content as the user sees it: BR and block ends become "\r\n", SCRIPT/STYLE/comments skipped.
std::u16string InnerText(const Node& node);

// First element in document order under root (root included) whose id equals id.
Node* FindFirstById(Node& root, std::u16string_view id);

}  // namespace rk::html

/*
 * Implements an element that owns its child nodes: a child enters the list through Append, which
 * also links a child element back to its parent. Lookups walk the direct children and hand out
 * plain pointers into that list, so such a pointer is good only while its child exists. Clone and
 * CopyFrom call each other down the tree to copy it, and GetXml recurses the same way to write it,
 * so both need stack in proportion to the depth.
 */
#include "client/XMLTag.h"

#include <algorithm>

#include "client/XmlText.h"

namespace rk {

TXMLTag::TXMLTag(std::string name, std::string_view text) : TXMLNode(std::move(name), kElement) {
  AddText(text);
}

// Starts nameless and lets CopyFrom fill it in; parent_ stays null until the copy is appended
// somewhere.
TXMLTag::TXMLTag(const TXMLTag& other) : TXMLNode({}, kElement) { CopyFrom(other); }

TXMLTag* TXMLTag::AddChild(std::string name) {
  return static_cast<TXMLTag*>(Append(std::make_unique<TXMLTag>(std::move(name))));
}

TXMLCData* TXMLTag::AddText(std::string_view text) {
  auto node = std::make_unique<TXMLCData>();
  node->SetText(text);
  return static_cast<TXMLCData*>(Append(std::move(node)));
}

TXMLNode* TXMLTag::Append(std::unique_ptr<TXMLNode> node) {
  if (auto* tag = dynamic_cast<TXMLTag*>(node.get())) tag->parent_ = this;
  children_.push_back(std::move(node));
  return children_.back().get();
}

std::string TXMLTag::GetAttribute(std::string_view name) const {
  auto it = attributes_.find(name);
  return it == attributes_.end() ? std::string() : it->second;
}

void TXMLTag::SetAttribute(std::string_view name, std::string_view value) {
  auto it = attributes_.find(name);
  if (it != attributes_.end()) it->second = value;
  else attributes_.emplace(std::string(name), std::string(value));
}

TXMLTagList TXMLTag::ChildTags() const {
  TXMLTagList list;
  for (const auto& child : children_)
    if (child->Kind() == kElement) list.Add(static_cast<TXMLTag*>(child.get()));
  return list;
}

TXMLTagList TXMLTag::FindChildTags(std::string_view name) const {
  name = xmltext::Trim(name);
  TXMLTagList list;
  for (const auto& child : children_)
    if (child->Kind() == kElement && child->Name() == name) list.Add(static_cast<TXMLTag*>(child.get()));
  return list;
}

TXMLTag* TXMLTag::FindChildTag(std::string_view name) const { return FindChildTags(name)[0]; }

std::string TXMLTag::ChildText(std::string_view name) const {
  const TXMLTag* child = FindChildTag(name);
  return child ? child->TagText() : std::string();
}

std::string TXMLTag::TagText() const {
  // The first text node decides even when it is blank: with the children " ", an element and "x"
  // the result is empty.
  for (const auto& child : children_)
    if (child->Kind() == kText)
      return std::string(xmltext::Trim(static_cast<const TXMLCData*>(child.get())->GetText()));
  return {};
}

void TXMLTag::CopyFrom(const TXMLTag& other) {
  // Copy first, then replace: other may lie inside this element's own tree.
  TXMLNodeList copies;
  copies.reserve(other.children_.size());
  for (const auto& child : other.children_) copies.push_back(child->Clone());
  AttributeList attributes = other.attributes_;
  std::string name = other.name_, text = other.text_;
  children_.clear();
  // Append, unlike a plain move of the list, makes this element the parent of the copied elements.
  for (auto& copy : copies) Append(std::move(copy));
  attributes_ = std::move(attributes);
  name_ = std::move(name);
  text_ = std::move(text);
}

void TXMLTag::RemoveChildTags() {
  // Destroys the removed elements with their subtrees, so pointers to them from earlier lookups
  // dangle.
  std::erase_if(children_, [](const auto& c) { return c->Kind() == kElement; });
}

void TXMLTag::RemoveTexts() {
  std::erase_if(children_, [](const auto& c) { return c->Kind() == kText; });
}

std::string TXMLTag::GetXml() const {
  std::string out = "<" + name_;
  // The map yields attributes in byte order of their names, so text that is parsed and written
  // again can change their order.
  for (const auto& [name, value] : attributes_) out += " " + name + "=\"" + XmlEscape(value, true, true) + "\"";
  if (children_.empty() && text_.empty()) return out + "/>";
  out += ">";
  for (const auto& child : children_) out += child->GetXml();
  out += XmlEscape(text_, true, true);
  return out + "</" + name_ + ">";
}

std::unique_ptr<TXMLNode> TXMLTag::Clone() const { return std::make_unique<TXMLTag>(*this); }

}  // namespace rk

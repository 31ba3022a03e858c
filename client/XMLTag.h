// Element of the XML document model, with its owning child list and the lookup list.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/XMLNode.h"

namespace rk {

class TXMLTag;

// Owning list of child nodes in document order.
using TXMLNodeList = std::vector<std::unique_ptr<TXMLNode>>;

// Non-owning list of elements returned by lookups; an index outside the list gives nullptr.
class TXMLTagList {
 public:
  std::size_t Count() const { return tags_.size(); }
  TXMLTag* operator[](std::size_t i) const { return i < tags_.size() ? tags_[i] : nullptr; }
  auto begin() const { return tags_.begin(); }
  auto end() const { return tags_.end(); }
  void Add(TXMLTag* tag) { tags_.push_back(tag); }

 private:
  std::vector<TXMLTag*> tags_;
};

class TXMLTag : public TXMLNode {
 public:
  // Attributes ordered by name in byte order.
  using AttributeList = std::map<std::string, std::string, std::less<>>;

  TXMLTag() : TXMLNode({}, kElement) {}
  explicit TXMLTag(std::string name) : TXMLNode(std::move(name), kElement) {}
  TXMLTag(std::string name, std::string_view text);  // with one text node
  explicit TXMLTag(const TXMLTag& other);            // deep copy, without parent

  TXMLTag* AddChild(std::string name);
  TXMLCData* AddText(std::string_view text);
  // The parser's way in: appends a finished node (an element gets this one as its parent).
  TXMLNode* Append(std::unique_ptr<TXMLNode> node);

  std::string GetAttribute(std::string_view name) const;
  void SetAttribute(std::string_view name, std::string_view value);
  const AttributeList& Attributes() const { return attributes_; }

  const TXMLNodeList& Children() const { return children_; }
  TXMLTag* Parent() const { return parent_; }
  const std::string& Text() const { return text_; }

  TXMLTagList ChildTags() const;
  TXMLTagList FindChildTags(std::string_view name) const;  // name trimmed, compared exactly
  TXMLTag* FindChildTag(std::string_view name) const;
  std::string ChildText(std::string_view name) const;
  std::string TagText() const;  // first text child, trimmed

  // Name, attributes, text and a deep copy of the children of other (replacing this one's).
  void CopyFrom(const TXMLTag& other);
  void RemoveChildTags();
  void RemoveTexts();

  std::string GetXml() const override;
  std::unique_ptr<TXMLNode> Clone() const override;

 private:
  AttributeList attributes_;
  TXMLNodeList children_;
  std::string text_;
  TXMLTag* parent_ = nullptr;
};

}  // namespace rk

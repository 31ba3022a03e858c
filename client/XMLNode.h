// Nodes of the XML document model: the common base and the text node. Names and texts are GBK.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rk {

// "&", "<", ">" always escaped; "'" and '"' when asked.
std::string XmlEscape(std::string_view text, bool escapeApostrophe, bool escapeQuote);

class TXMLNode {
 public:
  static constexpr std::uint8_t kElement = 1;
  static constexpr std::uint8_t kText = 3;

  virtual ~TXMLNode() = default;
  TXMLNode(const TXMLNode&) = delete;
  TXMLNode& operator=(const TXMLNode&) = delete;

  const std::string& Name() const { return name_; }
  std::uint8_t Kind() const { return kind_; }
  virtual std::string GetXml() const { return {}; }
  virtual std::unique_ptr<TXMLNode> Clone() const = 0;

 protected:
  TXMLNode(std::string name, std::uint8_t kind) : name_(std::move(name)), kind_(kind) {}
  std::string name_;

 private:
  std::uint8_t kind_;
};

// Text node: "#TEXT", or "#CDATA" for text given inside CDATA markers.
class TXMLCData : public TXMLNode {
 public:
  TXMLCData() : TXMLNode("#TEXT", kText) {}
  TXMLCData(std::string text, bool cdata) : TXMLNode(cdata ? "#CDATA" : "#TEXT", kText), text_(std::move(text)) {}

  // Text that holds "<![CDATA[" (any letter case) loses each marker and the first "]]>" after it,
  // and the node becomes "#CDATA".
  void SetText(std::string_view text);
  const std::string& GetText() const { return text_; }
  bool IsCData() const { return name_ == "#CDATA"; }

  std::string GetXml() const override;
  std::unique_ptr<TXMLNode> Clone() const override;

 private:
  std::string text_;
};

}  // namespace rk

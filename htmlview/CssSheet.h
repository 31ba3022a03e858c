// The rules of a page's STYLE elements: element, class and id selectors (and their compounds),
// also behind ancestors (".list td", "table td a"), applied in cascade order. Other selectors are
// ignored.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "htmlview/CssStyle.h"
#include "htmlview/HtmlDom.h"

namespace rk::html {

class CssSheet {
 public:
  static constexpr size_t kMaxRules = 2000;

  void Clear();
  void Parse(std::u16string_view text);  // adds the rules of one style sheet
  void Apply(const Node& element, ComputedStyle& style, int parentSizePx) const;
  size_t size() const { return rules_.size(); }

 private:
  struct Compound {
    std::u16string tag, cls, id;  // lower case; empty = any
    bool Matches(const Node& el) const;
  };
  struct Rule {
    std::u16string tag, cls, id;  // the element's own compound, as above
    std::vector<Compound> ancestors;  // outermost first; each must be an ancestor of the next
    int specificity = 0;
    std::u16string declarations;
  };
  void AddSelector(std::u16string_view selector, std::u16string_view declarations);

  std::vector<Rule> rules_;
  std::unordered_map<std::u16string, std::vector<size_t>> byTag_, byClass_, byId_;
  std::vector<size_t> universal_;
};

}  // namespace rk::html

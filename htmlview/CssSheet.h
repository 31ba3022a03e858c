// The rules of a page's STYLE elements: element, class and id selectors (and their compounds),
// also behind ancestors (".list td", "table td a"), applied in cascade order. Other selectors are
// ignored.
#pragma once
#include <cstdint>
#include <memory>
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
  // Steps up the ancestors one element may spend on descendant selectors; rules that would need
  // more do not match it. Bounds the cost of a layout by the number of elements.
  static constexpr size_t kMaxAncestorSteps = 2048;
  // Declarations the distinct blocks of one sheet hold in all; blocks past them are empty.
  static constexpr size_t kMaxDeclarations = 20000;
  // Distinct declaration blocks applied to one element: the strongest ones in cascade order.
  static constexpr size_t kMaxAppliedRules = 256;

  void Clear();
  void Parse(std::u16string_view text);  // adds the rules of one style sheet
  // generation: selector caches of elements (Node::keys) older than it are rebuilt.
  void Apply(const Node& element, ComputedStyle& style, int parentSizePx, unsigned generation = 0) const;
  size_t size() const { return rules_.size(); }
  // Ancestor steps taken by Apply since the sheet was made (for tests).
  size_t ancestorSteps() const { return steps_; }

 private:
  struct Compound {
    std::u16string tag, cls, id;  // lower case; empty = any
    bool Matches(const Node& el, const MatchKeys& keys) const;
  };
  using Declarations = std::vector<std::pair<std::u16string, std::u16string>>;
  struct Rule {
    std::u16string tag, cls, id;  // the element's own compound, as above
    std::vector<Compound> ancestors;  // outermost first; each must be an ancestor of the next
    int specificity = 0;
    size_t chain = 0;  // rules with equal ancestors have equal chain numbers
    std::uint64_t need[4] = {};  // the ancestors' names in the form of MatchKeys::ancestors
    std::shared_ptr<const Declarations> declarations;  // read once, shared by a rule's selectors
  };
  void AddSelector(std::u16string_view selector, const std::shared_ptr<const Declarations>& declarations);
  const MatchKeys& Keys(const Node& el, unsigned generation) const;

  std::vector<Rule> rules_;
  // Groups of rules with equal selectors (rule indices, in order); the lists below hold groups.
  std::vector<std::vector<size_t>> groups_;
  std::unordered_map<std::u16string, size_t> groupIndex_;
  std::unordered_map<std::u16string, std::shared_ptr<const Declarations>> blocks_;
  std::unordered_map<std::u16string, std::vector<size_t>> byTag_, byClass_, byId_;
  std::vector<size_t> universal_;
  std::unordered_map<std::u16string, size_t> chains_;
  size_t declarations_ = 0;
  mutable size_t steps_ = 0;
};

}  // namespace rk::html

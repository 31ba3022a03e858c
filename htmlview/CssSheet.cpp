/*
 * Turns style sheet text into rules and writes the declarations that match an element into its
 * computed style. Parse cuts the text into selector lists and blocks, and AddSelector files each
 * usable selector under the id, class or tag its element must have. Apply looks up just the lists
 * for the element's own names, checks ancestors, and applies the found blocks from weakest to
 * strongest. Keys keeps lower-cased names and an ancestor filter on the nodes, reused as long as
 * the caller passes the same nonzero generation. Fixed limits on rules, declarations and steps
 * bound the work for large sheets.
 */
#include "htmlview/CssSheet.h"

#include <algorithm>
#include <unordered_set>

namespace rk::html {

namespace {
// Everything from 0x80 up counts as part of a name, so Chinese class names work.
bool IsNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
         c == u'_' || c >= 0x80;
}

// Removes comments and the "<!--" and "-->" markers, but keeps the text between the markers. A
// comment that is never closed swallows the rest of the sheet.
std::u16string StripComments(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
      size_t end = s.find(u"*/", i + 2);
      if (end == std::u16string_view::npos) break;
      i = end + 2;
      continue;
    }
    // HTML comment markers around old style sheets.
    if (s.substr(i, 4) == u"<!--") {
      i += 4;
      continue;
    }
    if (s.substr(i, 3) == u"-->") {
      i += 3;
      continue;
    }
    out += s[i++];
  }
  return out;
}

// The class names in lower case, as ReadCompound stores them; past 16 names the rest are ignored.
// Duplicates stay in the list, and Apply skips them.
std::vector<std::u16string> ClassList(const Node& el) {
  std::vector<std::u16string> out;
  const std::u16string* c = el.Attr(u"class");
  if (!c) return out;
  size_t i = 0;
  while (i < c->size() && out.size() < 16) {
    while (i < c->size() && (*c)[i] == u' ') ++i;
    size_t start = i;
    while (i < c->size() && (*c)[i] != u' ') ++i;
    if (i > start) out.push_back(AsciiLower(std::u16string_view(*c).substr(start, i - start)));
  }
  return out;
}
}  // namespace

// The lists hold positions in groups_ and the groups hold positions in rules_, so they must be
// emptied together.
void CssSheet::Clear() {
  rules_.clear();
  byTag_.clear();
  byClass_.clear();
  byId_.clear();
  universal_.clear();
  chains_.clear();
  groups_.clear();
  groupIndex_.clear();
  blocks_.clear();
  declarations_ = 0;
}

namespace {
// Reads one compound ("td", ".x", "font.red#me", "*") from sel at i; false when it is not one.
bool ReadCompound(std::u16string_view sel, size_t& i, std::u16string& tag, std::u16string& cls,
                  std::u16string& id) {
  if (i < sel.size() && sel[i] == u'*') {
    ++i;
  } else {
    size_t start = i;
    while (i < sel.size() && IsNameChar(sel[i])) ++i;
    tag = AsciiLower(sel.substr(start, i - start));
  }
  // A bare "*" is a valid compound although it leaves the tag empty; an empty tag matches any
  // element.
  bool any = !tag.empty() || (i > 0 && sel[i - 1] == u'*');
  while (i < sel.size() && sel[i] != u' ' && sel[i] != u'\t' && sel[i] != u'\n' && sel[i] != u'\r') {
    char16_t k = sel[i];
    if (k != u'.' && k != u'#') return false;  // combinators, pseudo-classes, attributes: not supported
    size_t start = ++i;
    while (i < sel.size() && IsNameChar(sel[i])) ++i;
    if (i == start) return false;
    std::u16string name = AsciiLower(sel.substr(start, i - start));
    std::u16string& slot = k == u'.' ? cls : id;
    // One class and one id per compound: ".a.b" is refused, since keeping just one of the names
    // would match too much.
    if (!slot.empty()) return false;
    slot = std::move(name);
    any = true;
  }
  return any;
}

int Specificity(const std::u16string& tag, const std::u16string& cls, const std::u16string& id) {
  // "td .x" adds up to 1 + 10 = 11. With at most 8 compounds per selector, classes and tags reach
  // 88 at most, so they cannot outweigh an id.
  return (id.empty() ? 0 : 100) + (cls.empty() ? 0 : 10) + (tag.empty() ? 0 : 1);
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
}  // namespace

bool CssSheet::Compound::Matches(const Node& el, const MatchKeys& keys) const {
  if (!tag.empty() && tag != el.name()) return false;
  if (!id.empty() && keys.id != id) return false;
  if (!cls.empty() && std::find(keys.classes.begin(), keys.classes.end(), cls) == keys.classes.end()) return false;
  return true;
}

namespace {
// The ancestor filter: two bits per tag, class or id name.
void AddToFilter(std::uint64_t (&f)[4], char16_t kind, std::u16string_view name) {
  // The kind is mixed in so that tag "b" and class "b" set different bits. Each round uses 8 bits
  // of the hash, two for the word and six for the bit: 0xC5 sets bit 5 of word 3. Collisions may
  // let a rule through to the full check, but never hide a match.
  size_t h = std::hash<std::u16string_view>()(name) * 31 + kind;
  for (int k = 0; k < 2; ++k, h >>= 8) f[(h >> 6) & 3] |= std::uint64_t{1} << (h & 63);
}
}  // namespace

// The reference points into the node and is overwritten when its keys are rebuilt. Generation 0
// means no reuse: the whole chain up to the root is computed anew.
const MatchKeys& CssSheet::Keys(const Node& el, unsigned generation) const {
  if (el.keys && generation != 0 && el.keys->generation == generation) return *el.keys;
  // Ancestors first, outermost down: each one's filter is its parent's plus the parent itself.
  std::vector<const Node*> chain;
  for (const Node* n = &el; n; n = n->parent()) {
    // An ancestor with current keys has a complete filter already, so the climb ends there.
    if (n != &el && n->keys && generation != 0 && n->keys->generation == generation) break;
    chain.push_back(n);
  }
  for (size_t k = chain.size(); k-- > 0;) {
    const Node& n = *chain[k];
    if (!n.keys) n.keys = std::make_unique<MatchKeys>();
    MatchKeys& keys = *n.keys;
    keys.generation = generation;
    keys.classes = ClassList(n);
    const auto* v = n.Attr(u"id");
    keys.id = v ? AsciiLower(*v) : std::u16string();
    for (auto& b : keys.ancestors) b = 0;
    // The filter covers what is above the node, not the node itself, because the element is
    // checked by name separately.
    if (const Node* p = n.parent()) {
      const MatchKeys& pk = *p->keys;
      for (int b = 0; b < 4; ++b) keys.ancestors[b] = pk.ancestors[b];
      AddToFilter(keys.ancestors, u'<', p->name());
      for (const auto& c : pk.classes) AddToFilter(keys.ancestors, u'.', c);
      if (!pk.id.empty()) AddToFilter(keys.ancestors, u'#', pk.id);
    }
  }
  return *el.keys;
}

void CssSheet::AddSelector(std::u16string_view sel, const std::shared_ptr<const Declarations>& decls) {
  static constexpr size_t kMaxCompounds = 8;
  sel = Trim(sel);
  if (sel.empty() || rules_.size() >= kMaxRules) return;
  Rule r;
  std::vector<Compound> chain;
  size_t i = 0;
  while (i < sel.size()) {
    if (chain.size() >= kMaxCompounds) return;
    Compound c;
    // One unreadable compound drops the whole selector: "td > b" must not end up as a rule for td
    // or b alone.
    if (!ReadCompound(sel, i, c.tag, c.cls, c.id)) return;
    chain.push_back(std::move(c));
    while (i < sel.size() && IsSpace(sel[i])) ++i;
  }
  if (chain.empty()) return;
  // Summed before the strings are moved out of the chain below.
  for (const Compound& c : chain) r.specificity += Specificity(c.tag, c.cls, c.id);
  // The last compound describes the element itself; those before it become ancestors, outermost
  // first.
  r.tag = std::move(chain.back().tag);
  r.cls = std::move(chain.back().cls);
  r.id = std::move(chain.back().id);
  chain.pop_back();
  r.ancestors = std::move(chain);
  std::u16string chainKey;
  for (const Compound& c : r.ancestors) {
    chainKey += c.tag + u'.' + c.cls + u'#' + c.id + u' ';
    if (!c.tag.empty()) AddToFilter(r.need, u'<', c.tag);
    if (!c.cls.empty()) AddToFilter(r.need, u'.', c.cls);
    if (!c.id.empty()) AddToFilter(r.need, u'#', c.id);
  }
  r.declarations = decls;
  // Rules with the same selector match together: one group, checked once per element.
  std::u16string groupKey = r.tag + u'.' + r.cls + u'#' + r.id + u'|' + chainKey;
  // Equal ancestor chains get the same number, which lets Apply share one walk. The group key was
  // built first, because chainKey is moved away here. For "td .x" the group key is ".x#|td.# ".
  r.chain = chains_.emplace(std::move(chainKey), chains_.size()).first->second;
  auto [at, fresh] = groupIndex_.emplace(std::move(groupKey), groups_.size());
  if (fresh) {
    groups_.emplace_back();
    size_t g = at->second;
    // Each group goes into exactly one list, under its most selective name, so Apply cannot meet
    // it twice.
    if (!r.id.empty()) byId_[r.id].push_back(g);
    else if (!r.cls.empty()) byClass_[r.cls].push_back(g);
    else if (!r.tag.empty()) byTag_[r.tag].push_back(g);
    else universal_.push_back(g);
  }
  groups_[at->second].push_back(rules_.size());
  rules_.push_back(std::move(r));
}

void CssSheet::Parse(std::u16string_view text) {
  std::u16string s = StripComments(text);
  size_t i = 0;
  while (i < s.size() && rules_.size() < kMaxRules) {
    size_t open = s.find(u'{', i);
    if (open == std::u16string::npos) break;
    std::u16string_view selectors = std::u16string_view(s).substr(i, open - i);
    // Skip junk left by a previous rule ("};").
    while (!selectors.empty() && (selectors.front() == u';' || selectors.front() == u'}' ||
                                  selectors.front() == u' ' || selectors.front() == u'\n' ||
                                  selectors.front() == u'\r' || selectors.front() == u'\t'))
      selectors.remove_prefix(1);
    if (!selectors.empty() && selectors.front() == u'@') {
      // At-rule: skip its block with nesting.
      int depth = 0;
      // Inner braces are counted, so "@media print { td { } }" is skipped as a whole. Without a
      // closing brace, j reaches the end and parsing stops.
      size_t j = open;
      for (; j < s.size(); ++j) {
        if (s[j] == u'{') ++depth;
        else if (s[j] == u'}' && --depth == 0) break;
      }
      i = j + 1;
      continue;
    }
    size_t close = s.find(u'}', open + 1);
    // An unclosed last block extends to the end of the text.
    if (close == std::u16string::npos) close = s.size();
    // Equal declaration blocks are read once and shared.
    std::u16string_view block = Trim(std::u16string_view(s).substr(open + 1, close - open - 1));
    std::shared_ptr<const Declarations>& shared = blocks_[std::u16string(block)];
    if (!shared) {
      auto decls = std::make_shared<Declarations>();
      // Past the limit a new block stays empty; its rules are still recorded, and Apply passes
      // over them. The check comes before the split, so the last block read may exceed the limit.
      if (declarations_ < kMaxDeclarations) SplitDeclarations(block, *decls);
      declarations_ += decls->size();
      shared = std::move(decls);
    }
    size_t a = 0;
    // "td, .x" makes two rules sharing one block. An empty piece, as after a trailing comma, is
    // ignored by AddSelector.
    while (a <= selectors.size()) {
      size_t comma = selectors.find(u',', a);
      if (comma == std::u16string_view::npos) comma = selectors.size();
      AddSelector(selectors.substr(a, comma - a), shared);
      a = comma + 1;
    }
    i = close + 1;
  }
}

void CssSheet::Apply(const Node& el, ComputedStyle& style, int parentSizePx, unsigned generation) const {
  if (rules_.empty()) return;
  std::vector<size_t> hits;
  const MatchKeys& keys = Keys(el, generation);
  const auto& classes = keys.classes;
  const std::u16string& id = keys.id;
  // One budget for the whole call, not per rule, so deeply nested documents cannot multiply the
  // cost.
  size_t budget = kMaxAncestorSteps;
  std::unordered_map<size_t, bool> chainSeen;
  auto matches = [&](const Rule& r) {
    if (!r.tag.empty() && r.tag != el.name()) return false;
    if (!r.id.empty() && r.id != id) return false;
    if (!r.cls.empty() && std::find(classes.begin(), classes.end(), r.cls) == classes.end()) return false;
    if (r.ancestors.empty()) return true;
    // Every ancestor compound must have its names somewhere above: most rules end here.
    for (int b = 0; b < 4; ++b)
      if ((keys.ancestors[b] & r.need[b]) != r.need[b]) return false;
    // Rules with the same ancestors share one walk.
    if (auto it = chainSeen.find(r.chain); it != chainSeen.end()) return it->second;
    // Ancestors, innermost first: the nearest match is as good as any further out. Every ancestor
    // has its keys: Keys(el) made them.
    bool found = true;
    // up is not reset between compounds: for "div td .x" a td is sought from the parent upwards,
    // and then a div strictly above that td.
    const Node* up = el.parent();
    for (size_t k = r.ancestors.size(); k-- > 0 && found;) {
      while (up) {
        // Running out counts as no match and is not stored in chainSeen, because the walk was not
        // finished.
        if (budget == 0) return false;
        --budget;
        ++steps_;
        if (r.ancestors[k].Matches(*up, *up->keys)) break;
        up = up->parent();
      }
      if (!up) found = false;
      else up = up->parent();
    }
    chainSeen.emplace(r.chain, found);
    return found;
  };
  auto take = [&](const std::vector<size_t>& list) {
    for (size_t g : list) {
      const std::vector<size_t>& group = groups_[g];
      // The rules of a group differ only in their declarations, so testing the first one decides
      // for them all.
      if (matches(rules_[group.front()])) hits.insert(hits.end(), group.begin(), group.end());
    }
  };
  // The most specific lists first: when the step budget runs out, universal rules go without.
  if (!id.empty())
    if (auto it = byId_.find(id); it != byId_.end()) take(it->second);
  for (size_t c = 0; c < classes.size(); ++c) {
    // A class written twice in the attribute would otherwise add the same rules twice.
    if (std::find(classes.begin(), classes.begin() + static_cast<long>(c), classes[c]) !=
        classes.begin() + static_cast<long>(c))
      continue;
    if (auto it = byClass_.find(classes[c]); it != byClass_.end()) take(it->second);
  }
  if (auto it = byTag_.find(el.name()); it != byTag_.end()) take(it->second);
  take(universal_);
  std::sort(hits.begin(), hits.end(), [&](size_t a, size_t b) {
    // Weakest first; equal specificity falls back to the order in the sheet, which is the order of
    // the indices.
    return rules_[a].specificity != rules_[b].specificity ? rules_[a].specificity < rules_[b].specificity : a < b;
  });
  // A block that applies again later in the cascade is overridden there: only its last place
  // counts. Of a crowd of distinct blocks, the strongest kMaxAppliedRules apply.
  std::vector<const Declarations*> apply;
  std::unordered_set<const Declarations*> seen;
  // Walks from the strongest hit down and keeps a block the first time it is seen. Blocks A, B, A
  // in cascade order give A, then B.
  for (size_t i = hits.size(); i-- > 0 && apply.size() < kMaxAppliedRules;) {
    const Declarations* d = rules_[hits[i]].declarations.get();
    if (!d->empty() && seen.insert(d).second) apply.push_back(d);
  }
  // Backwards again, so the strongest block is written last and wins.
  for (size_t i = apply.size(); i-- > 0;)
    for (const auto& [name, value] : *apply[i]) ApplyDeclaration(name, value, style, parentSizePx);
}

}  // namespace rk::html

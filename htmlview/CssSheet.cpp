#include "htmlview/CssSheet.h"

#include <algorithm>

namespace rk::html {

namespace {
bool IsNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
         c == u'_' || c >= 0x80;
}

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

void CssSheet::Clear() {
  rules_.clear();
  byTag_.clear();
  byClass_.clear();
  byId_.clear();
  universal_.clear();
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
  bool any = !tag.empty() || (i > 0 && sel[i - 1] == u'*');
  while (i < sel.size() && sel[i] != u' ' && sel[i] != u'\t' && sel[i] != u'\n' && sel[i] != u'\r') {
    char16_t k = sel[i];
    if (k != u'.' && k != u'#') return false;  // combinators, pseudo-classes, attributes: not supported
    size_t start = ++i;
    while (i < sel.size() && IsNameChar(sel[i])) ++i;
    if (i == start) return false;
    std::u16string name = AsciiLower(sel.substr(start, i - start));
    std::u16string& slot = k == u'.' ? cls : id;
    if (!slot.empty()) return false;
    slot = std::move(name);
    any = true;
  }
  return any;
}

int Specificity(const std::u16string& tag, const std::u16string& cls, const std::u16string& id) {
  return (id.empty() ? 0 : 100) + (cls.empty() ? 0 : 10) + (tag.empty() ? 0 : 1);
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
}  // namespace

bool CssSheet::Compound::Matches(const Node& el) const {
  if (!tag.empty() && tag != el.name()) return false;
  if (!id.empty()) {
    const auto* v = el.Attr(u"id");
    if (!v || AsciiLower(*v) != id) return false;
  }
  if (!cls.empty()) {
    auto classes = ClassList(el);
    if (std::find(classes.begin(), classes.end(), cls) == classes.end()) return false;
  }
  return true;
}

void CssSheet::AddSelector(std::u16string_view sel, std::u16string_view decls) {
  static constexpr size_t kMaxCompounds = 8;
  sel = Trim(sel);
  if (sel.empty() || rules_.size() >= kMaxRules) return;
  Rule r;
  std::vector<Compound> chain;
  size_t i = 0;
  while (i < sel.size()) {
    if (chain.size() >= kMaxCompounds) return;
    Compound c;
    if (!ReadCompound(sel, i, c.tag, c.cls, c.id)) return;
    chain.push_back(std::move(c));
    while (i < sel.size() && IsSpace(sel[i])) ++i;
  }
  if (chain.empty()) return;
  for (const Compound& c : chain) r.specificity += Specificity(c.tag, c.cls, c.id);
  r.tag = std::move(chain.back().tag);
  r.cls = std::move(chain.back().cls);
  r.id = std::move(chain.back().id);
  chain.pop_back();
  r.ancestors = std::move(chain);
  r.declarations = std::u16string(decls);
  size_t index = rules_.size();
  if (!r.id.empty()) byId_[r.id].push_back(index);
  else if (!r.cls.empty()) byClass_[r.cls].push_back(index);
  else if (!r.tag.empty()) byTag_[r.tag].push_back(index);
  else universal_.push_back(index);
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
      size_t j = open;
      for (; j < s.size(); ++j) {
        if (s[j] == u'{') ++depth;
        else if (s[j] == u'}' && --depth == 0) break;
      }
      i = j + 1;
      continue;
    }
    size_t close = s.find(u'}', open + 1);
    if (close == std::u16string::npos) close = s.size();
    std::u16string_view decls = std::u16string_view(s).substr(open + 1, close - open - 1);
    size_t a = 0;
    while (a <= selectors.size()) {
      size_t comma = selectors.find(u',', a);
      if (comma == std::u16string_view::npos) comma = selectors.size();
      AddSelector(selectors.substr(a, comma - a), decls);
      a = comma + 1;
    }
    i = close + 1;
  }
}

void CssSheet::Apply(const Node& el, ComputedStyle& style, int parentSizePx) const {
  if (rules_.empty()) return;
  std::vector<size_t> hits;
  auto take = [&](const std::vector<size_t>& list, auto&& matches) {
    for (size_t k : list)
      if (matches(rules_[k])) hits.push_back(k);
  };
  auto classes = ClassList(el);
  std::u16string id;
  if (const auto* v = el.Attr(u"id")) id = AsciiLower(*v);
  auto matches = [&](const Rule& r) {
    if (!r.tag.empty() && r.tag != el.name()) return false;
    if (!r.id.empty() && r.id != id) return false;
    if (!r.cls.empty() && std::find(classes.begin(), classes.end(), r.cls) == classes.end()) return false;
    // Ancestors, innermost first: the nearest match is as good as any further out (depth is bounded).
    const Node* up = el.parent();
    for (size_t k = r.ancestors.size(); k-- > 0;) {
      while (up && !r.ancestors[k].Matches(*up)) up = up->parent();
      if (!up) return false;
      up = up->parent();
    }
    return true;
  };
  take(universal_, matches);
  if (auto it = byTag_.find(el.name()); it != byTag_.end()) take(it->second, matches);
  for (size_t c = 0; c < classes.size(); ++c) {
    if (std::find(classes.begin(), classes.begin() + static_cast<long>(c), classes[c]) !=
        classes.begin() + static_cast<long>(c))
      continue;
    if (auto it = byClass_.find(classes[c]); it != byClass_.end()) take(it->second, matches);
  }
  if (!id.empty())
    if (auto it = byId_.find(id); it != byId_.end()) take(it->second, matches);
  std::sort(hits.begin(), hits.end(), [&](size_t a, size_t b) {
    return rules_[a].specificity != rules_[b].specificity ? rules_[a].specificity < rules_[b].specificity : a < b;
  });
  for (size_t k : hits) ApplyDeclarations(rules_[k].declarations, style, parentSizePx);
}

}  // namespace rk::html

#include "htmlview/HtmlTreeBuilder.h"

#include <vector>

#include "htmlview/HtmlTokenizer.h"

namespace rk::html {

namespace {

bool IsScopeBoundary(const Node& n) {
  switch (n.tag()) {
    case Tag::Table: case Tag::Td: case Tag::Th: case Tag::Marquee: case Tag::Object: case Tag::Body:
    case Tag::Html:
      return true;
    default:
      return false;
  }
}

bool IsHeadTag(Tag t) {
  return t == Tag::Style || t == Tag::Script || t == Tag::Meta || t == Tag::Link || t == Tag::Title;
}

bool AllSpace(std::u16string_view s) {
  for (char16_t c : s)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n' && c != u'\f') return false;
  return true;
}

class Builder {
 public:
  Builder(Node& root) { stack_.push_back(&root); }

  // Page mode: head content goes to head until the first body content.
  void SetPage(Node* html, Node* head, Node* body) {
    html_ = html;
    head_ = head;
    body_ = body;
    stack_ = {html, head};
  }

  void Run(std::u16string_view text) {
    HtmlTokenizer tok(text);
    Token t;
    while (tok.Next(t)) {
      // The content of a raw-text element dropped at the depth limit goes with it, nothing else.
      bool drop = dropRaw_ && t.kind == Token::Text && t.raw;
      dropRaw_ = false;
      if (drop) continue;
      switch (t.kind) {
        case Token::Text: Text(t); break;
        case Token::StartTag: Start(t); break;
        case Token::EndTag: End(t); break;
        case Token::Comment: Comment(t); break;
        case Token::End: break;
      }
    }
  }

 private:
  Node* Current() const { return stack_.back(); }
  bool InHead() const { return head_ && !inBody_; }

  void EnterBody() {
    if (!InHead()) return;
    inBody_ = true;
    stack_ = {html_, body_};
  }

  void Text(Token& t) {
    if (InHead() && Current() == head_) {
      if (AllSpace(t.text)) return;
      EnterBody();
    }
    AppendText(t.text);
  }

  void AppendText(std::u16string& text) {
    // Text joins only a text node of this parse: what the page held before stays as it was.
    Node* cur = Current();
    if (!cur->children().empty() && cur->children().back().get() == lastText_) {
      lastText_->text() += text;
      return;
    }
    lastText_ = cur->Append(MakeText(std::move(text)));
  }

  void Comment(Token& t) {
    auto n = std::make_unique<Node>(NodeType::Comment, Tag::Other, std::u16string());
    n->text() = std::move(t.text);
    Current()->Append(std::move(n));
  }

  // Attributes of repeated HTML and BODY tags join the element's, up to a bound.
  void MergeAttrs(Node* into, const Token& t) {
    if (!into) return;
    for (const auto& a : t.attrs) {
      if (into->attributes().size() >= kMaxMergedAttributes) return;
      if (!into->Attr(a.name)) into->SetAttr(a.name, a.value);
    }
  }

  // Pops up to and including the innermost open element for which match() holds, searching no
  // further than the nearest scope boundary. Returns false when there is none.
  template <class Match>
  bool CloseInScope(Match match, bool stopAtBoundary = true) {
    for (size_t i = stack_.size(); i-- > 1;) {
      Node* n = stack_[i];
      if (match(*n)) {
        stack_.resize(i);
        return true;
      }
      if (stopAtBoundary && IsScopeBoundary(*n)) return false;
    }
    return false;
  }

  void Start(Token& t) {
    Tag tag = TagFromName(t.name);
    if (tag == Tag::Html) {
      MergeAttrs(html_, t);
      return;
    }
    if (tag == Tag::Head) return;
    if (tag == Tag::Body) {
      MergeAttrs(body_, t);
      EnterBody();
      return;
    }
    if (InHead()) {
      if (!IsHeadTag(tag)) EnterBody();
    }
    switch (tag) {
      case Tag::Td: case Tag::Th:
        CloseInScope([](const Node& n) { return n.Is(Tag::Td) || n.Is(Tag::Th); });
        break;
      case Tag::Tr:
        CloseInScope([](const Node& n) { return n.Is(Tag::Td) || n.Is(Tag::Th); });
        CloseInScope([](const Node& n) { return n.Is(Tag::Tr); });
        break;
      case Tag::P: case Tag::Div: case Tag::Table:
        CloseInScope([](const Node& n) { return n.Is(Tag::P); });
        break;
      case Tag::A:
        CloseInScope([](const Node& n) { return n.Is(Tag::A); });
        break;
      default:
        break;
    }
    bool isVoid = IsVoidTag(tag);
    if (Current()->depth() >= kMaxDepth) {
      if (tag == Tag::Script || tag == Tag::Style || tag == Tag::Title || tag == Tag::Textarea) dropRaw_ = true;
      return;
    }
    auto el = MakeElement(t.name);
    for (auto& a : t.attrs) el->SetAttr(a.name, std::move(a.value));
    Node* n = Current()->Append(std::move(el));
    if (!isVoid) stack_.push_back(n);
  }

  void End(Token& t) {
    Tag tag = TagFromName(t.name);
    if (tag == Tag::Br) {  // "</br>" reads as a line break
      Token br;
      br.name = u"br";
      Start(br);
      return;
    }
    if (tag == Tag::Head) {
      if (InHead()) stack_ = {html_, head_};
      return;
    }
    if (tag == Tag::Body || tag == Tag::Html) return;
    if (tag == Tag::Other) {
      CloseInScope([&](const Node& n) { return n.IsElement() && n.name() == t.name; });
      return;
    }
    // A cell, row or table end may close what is open inside it; other ends stay inside the cell.
    bool tableEnd = tag == Tag::Td || tag == Tag::Th || tag == Tag::Tr || tag == Tag::Table ||
                    tag == Tag::TBody || tag == Tag::THead || tag == Tag::TFoot;
    if (tableEnd) {
      for (size_t i = stack_.size(); i-- > 1;) {
        Node* n = stack_[i];
        if (n->Is(tag)) {
          stack_.resize(i);
          return;
        }
        if (n->Is(Tag::Table) || n->Is(Tag::Body) || n->Is(Tag::Marquee)) return;
      }
      return;
    }
    CloseInScope([&](const Node& n) { return n.Is(tag); });
  }

  std::vector<Node*> stack_;
  Node* html_ = nullptr;
  Node* head_ = nullptr;
  Node* body_ = nullptr;
  bool inBody_ = false;
  bool dropRaw_ = false;
  Node* lastText_ = nullptr;
};

}  // namespace

void ParsePage(std::u16string_view text, Node& html, Node*& head, Node*& body) {
  // Built aside and swapped in: a failure leaves html, head and body as they were.
  auto fresh = MakeStandIn(html);
  Node* h = fresh->Append(MakeElement(u"head"));
  Node* b = fresh->Append(MakeElement(u"body"));
  Builder builder(*fresh);
  builder.SetPage(fresh.get(), h, b);
  builder.Run(text);
  html.TakeChildren(*fresh);
  html.TakeAttributes(*fresh);
  head = h;
  body = b;
}

void ParseFragment(std::u16string_view text, Node& parent) {
  Builder b(parent);
  b.Run(text);
}

}  // namespace rk::html

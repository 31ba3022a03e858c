/*
 * Both walks visit a tree depth first and note a parent before its children, so matches come back
 * in document order. The pointers returned are borrowed from the tree and die with the boxes or
 * nodes they point to.
 */
#include "htmlview/tests/HtmlTestSupport.h"

namespace rk::html::test {

void CollectBoxes(const Box& b, Box::Kind kind, std::vector<const Box*>& out) {
  if (b.kind == kind) out.push_back(&b);
  for (const auto& c : b.children) CollectBoxes(*c, kind, out);
}

std::vector<const Box*> Boxes(HtmlDocument& doc, Box::Kind kind) {
  std::vector<const Box*> out;
  CollectBoxes(doc.RootBox(), kind, out);
  return out;
}

static void CollectElements(const Node& n, Tag tag, std::vector<const Node*>& out) {
  if (n.Is(tag)) out.push_back(&n);
  for (const auto& c : n.children()) CollectElements(*c, tag, out);
}

std::vector<const Node*> Elements(const Node& root, Tag tag) {
  std::vector<const Node*> out;
  CollectElements(root, tag, out);
  return out;
}

}  // namespace rk::html::test

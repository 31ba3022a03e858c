// The HTML view's document: the page, the operations the room client uses on it, its layout, hit
// testing and the text selection. Portable; the Win32 control paints it. Texts in and out are GBK.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "htmlview/CssSheet.h"
#include "htmlview/HtmlDom.h"
#include "htmlview/HtmlLayout.h"
#include "htmlview/TextMeasure.h"

namespace rk::html {

// A place in the laid-out text: text box index (Box::seq) and character offset in it.
struct TextPosition {
  int seq = -1;
  size_t offset = 0;
  bool operator==(const TextPosition&) const = default;
};

class HtmlDocument {
 public:
  // programFolder: pictures load only from files under it.
  HtmlDocument(ITextMeasurer& measurer, IPictureSizer* pictures, std::u16string programFolder);
  ~HtmlDocument();

  // Before Initialise (or a LoadPage) the page is blank and AppendFragment does nothing.
  void Initialise();
  bool initialised() const { return initialised_; }

  // A whole page (GBK unless it declares a UTF-8 charset) replaces the document.
  void LoadPage(std::string_view bytes);
  // Appends a fragment at the end of the body (body context); cost independent of the page.
  void AppendFragment(std::string_view gbk);
  void ClearBody();  // content and selection gone; head and styles kept
  void SetBodyInnerHtml(std::string_view gbk);

  Node* FindFirstById(std::string_view gbkId);
  void SetId(Node& element, std::string_view gbkId);
  std::string InnerText(const Node& element) const;
  void SetInnerText(Node& element, std::string_view gbk);
  void SetInnerHtml(Node& element, std::string_view gbk);
  void ClearChildren(Node& element);
  std::string BodyText() const;
  // An attribute, entity-decoded, as GBK; nullopt when absent.
  static std::optional<std::string> Attribute(const Node& element, std::string_view name);
  // The nearest enclosing A with an href (the element itself included), or null.
  static const Node* LinkOf(const Node* element);

  // Layout.
  void SetViewport(int width, int height);
  int ScrollHeight();
  const Box& RootBox();
  Layout& layout();
  // The innermost element at a point in document coordinates (the body when none is nearer).
  Node* HitTest(int x, int y);
  const Box* HitBox(int x, int y);

  // Selection.
  TextPosition PositionAt(int x, int y);
  void SetSelection(TextPosition anchor, TextPosition focus);
  void SelectAll();
  void ClearSelection();
  bool CanCopy();
  std::string SelectedText();
  std::u16string SelectedText16();
  // Normalised selection (start before end); false when empty.
  bool Selection(TextPosition& start, TextPosition& end);

  // Marquees: advance all by elapsed milliseconds; true when something moved.
  bool StepMarquees(int elapsedMs);
  // Re-lays out after the viewport or the DOM changed; called by every layout accessor.
  void EnsureLayout();

  Node& html() { return *html_; }
  Node& head() { return *head_; }
  Node& body() { return *body_; }
  const CssSheet& sheet() const { return sheet_; }

 private:
  void Changed() { dirty_ = true; }
  // Drops the layout, which points into the document, before nodes are freed.
  void Invalidate() noexcept {
    dirty_ = true;
    layout_.Reset();
  }
  // Replaces el's children by those built in standIn (see MakeStandIn); the sheet follows when a
  // STYLE comes or goes.
  void ReplaceChildren(Node& el, Node& standIn);
  // A new page (built in full) takes the place of the old one.
  void InstallPage(std::unique_ptr<Node> html, Node* head, Node* body);
  static std::unique_ptr<Node> BlankPage(Node*& head, Node*& body);
  void RebuildSheet();
  static bool HasStyle(const Node& n);

  std::unique_ptr<Node> html_;
  Node* head_ = nullptr;
  Node* body_ = nullptr;
  CssSheet sheet_;
  Layout layout_;
  bool initialised_ = false;
  bool dirty_ = true;
  TextPosition anchor_, focus_;
};

}  // namespace rk::html

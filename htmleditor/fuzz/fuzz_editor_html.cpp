// Any HTML into the editor: the send form holds no raw '<' or '>', its length is its bytes, it is
// stable when read back, edits never leave the caret outside the content, and the lines at any
// width cover the content in order with every caret position reachable by a click on it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "htmleditor/EditorLayout.h"
#include "htmleditor/EditorModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* d, std::size_t n) {
  std::string html(reinterpret_cast<const char*>(d), n);
  rk::edit::EditorModel m(u"C:\\Room");
  m.SetHtml(html);
  std::string form = m.SendForm();
  if (form.find_first_of("<>\r\n") != std::string::npos) std::abort();
  if (m.SendFormLength() != form.size()) std::abort();
  if (form.find("  ") != std::string::npos) std::abort();
  rk::edit::EditorModel again(u"C:\\Room");
  again.SetHtml(form);  // the form itself as HTML: entities and codes read back alike
  if (again.SendForm() != form && form.find('\\') == std::string::npos) std::abort();

  rk::html::FixedTextMeasurer measurer;
  rk::html::FontSpec font;
  rk::edit::EditorLayout layout;
  layout.Build(m, measurer, nullptr, font, n > 0 ? 1 + d[0] % 200 : 50);
  std::size_t next = 0;
  for (const auto& line : layout.lines()) {
    if (line.first != next || line.end < line.first || line.xs.size() != line.end - line.first + 1) std::abort();
    next = line.end;
  }
  if (next != m.Size()) std::abort();
  for (std::size_t p = 0; p <= m.Size(); ++p) {
    auto c = layout.CaretAt(p);
    if (layout.PositionAt(c.x, c.y) != p) std::abort();
  }

  m.SetCaret(n % (m.Size() + 1));
  m.SetCaret(n / 2, true);
  m.DeleteBackward();
  m.PastePlain(u"x");
  if (m.Caret() > m.Size() || m.Anchor() > m.Size()) std::abort();
  return 0;
}

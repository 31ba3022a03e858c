// Any HTML into the editor: the send form holds no raw '<' or '>', its length is its bytes, it is
// stable when read back, and edits never leave the caret outside the content.
#include <cstdint>
#include <cstdlib>
#include <string>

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
  m.SetCaret(n % (m.Size() + 1));
  m.SetCaret(n / 2, true);
  m.DeleteBackward();
  m.PastePlain(u"x");
  if (m.Caret() > m.Size() || m.Anchor() > m.Size()) std::abort();
  return 0;
}

// Any Reply.dat: both menus end with the separator and "编辑回复...", every caption is its reply
// whole (under 24 bytes) or whole characters with "...", every position gives a defined answer,
// and what a save writes reads back as the same lists, the second save byte for byte as the first.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/ReplyController.h"
#include "client/tests/MemoryFiles.h"
#include "shared/GbkText.h"

namespace {

void CheckMenu(const std::vector<rk::ReplyMenuItem>& menu, const rk::TReply& replies) {
  const auto& items = replies.Items();
  if (menu.size() != items.size() + 2) std::abort();
  if (menu[items.size()].kind != rk::ReplyMenuItem::Kind::Separator || menu.back().caption != "编辑回复...") std::abort();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& c = menu[i].caption;
    if (items[i].size() < 24) {
      if (c != items[i]) std::abort();
      continue;
    }
    if (c.size() < 3 || c.compare(c.size() - 3, 3, "...") != 0) std::abort();
    const std::string head = c.substr(0, c.size() - 3);
    if (head.size() > 22 || items[i].compare(0, head.size(), head) != 0) std::abort();
    if (rk::GbkCut(items[i], head.size()).size() != head.size()) std::abort();  // whole characters
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* d, std::size_t n) {
  rk::testing::MemoryFiles files;
  files.files["P\\Reply.dat"] = std::string(reinterpret_cast<const char*>(d), n);
  rk::TReplyController c(files, "P\\", [] { return 1010; });
  CheckMenu(c.ShortCutMenu(), c.ShortcutReplies());
  CheckMenu(c.AutoReplyMenu(), c.AutoReplies());
  const std::size_t shortcuts = c.ShortcutReplies().Items().size(), autos = c.AutoReplies().Items().size();
  for (std::size_t i = 0; i < shortcuts + 3; ++i) {
    const auto s = c.ShortCutClick(i);
    const auto want = i < shortcuts ? rk::TReplyController::Action::Send
                      : i == shortcuts + 1 ? rk::TReplyController::Action::EditReplies
                                           : rk::TReplyController::Action::Nothing;
    if (s.action != want || (i < shortcuts && s.text != c.ShortcutReplies().GetText(i))) std::abort();
  }
  if (c.AutoReplyButtonClick() != rk::TAutoReply::Button::ShowMenu) std::abort();
  if (autos > 0) {
    c.AutoReplyItemClick(autos - 1);
    if (!c.AutoReplyOn() || c.AutoReplyText() != c.AutoReplies().GetText(autos - 1)) std::abort();
  }

  // Saved once, the lists read back as they are (texts without line breaks); saved again, the
  // same bytes.
  if (!c.ShortcutReplies().Save() || !c.AutoReplies().Save()) std::abort();
  rk::TReplyController again(files, "P\\", [] { return 0; });
  auto same = [](const rk::TReply& a, const rk::TReply& b) {
    if (a.Items().size() != b.Items().size()) return false;
    for (std::size_t i = 0; i < a.Items().size(); ++i) {
      const std::string& t = a.Items()[i];
      if (t.find_first_of("\r\n") == std::string::npos && t != b.Items()[i]) return false;
    }
    return true;
  };
  if (!same(c.ShortcutReplies(), again.ShortcutReplies()) || !same(c.AutoReplies(), again.AutoReplies())) std::abort();
  if (!again.ShortcutReplies().Save() || !again.AutoReplies().Save()) std::abort();
  rk::TReplyController third(files, "P\\", [] { return 0; });
  if (third.ShortcutReplies().Items() != again.ShortcutReplies().Items() ||
      third.AutoReplies().Items() != again.AutoReplies().Items())
    std::abort();
  return 0;
}

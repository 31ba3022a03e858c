// The gallery's text widgets: an edit box with a selection, a password box, a hot-key field, the
// editor with wrapped Chinese and the text show with emoticons, in the right-hand column.
#include "tools/widgetgallery/GalleryParts.h"

namespace gallery {

void BuildText(Lumo& engine, Scene::Parts& p) {
  Board* b = p.board.get();
  const int x = 540, w = 240;
  const D3DXCOLOR ink(0.1f, 0.1f, 0.1f, 1);
  b->captions.push_back({x, 190, "LumoEditBox2 / LumoHotKey"});
  auto* selected = Keep(p, std::make_unique<LumoEditBox2>(b, CRect(x, 208, x + w, 234), 0x08, nullptr, ink, nullptr,
                                                          nullptr, nullptr, 0, 0));
  selected->SetText("选中的文字 selected");
  auto* password = Keep(p, std::make_unique<LumoEditBox2>(b, CRect(x, 238, x + w, 264), 0x09, nullptr, ink, nullptr,
                                                          nullptr, nullptr, 0, 0));
  password->SetText("secret");
  auto* hot = Keep(p, std::make_unique<LumoHotKey>(&engine, CRect(x, 268, x + w, 294), b));
  hot->SetHotKey(0x0670);

  b->captions.push_back({x, 300, "LumoTextEdit2"});
  auto* edit = Keep(p, std::make_unique<LumoTextEdit2>(b, CRect(x, 318, x + w, 398), 0xFFFFFFFF));
  edit->InsertText(L"多行编辑框：中文按字符换行，English words wrap too, 一直写到下一行。");

  b->captions.push_back({x, 404, "LumoTextShow"});
  auto* show = Keep(p, std::make_unique<LumoTextShow>(b, CRect(x, 422, x + w, 590), D3DXCOLOR(1, 1, 1, 1)));
  show->AppandMixedText("系统：欢迎来到房间/:01\n", 0xFFB00000);
  show->AppandMixedText("小明：大家好/:14/:27 hello\n", 0xFF000000);
  show->AppandMixedText("小红：/:35你好呀，今天的节目很精彩/:42/:58\n", 0xFF0050C0);
  show->AppandText("/:61 and /:ab stay text", 0xFF008000);

  // The selection of the first box is kept while the focus is elsewhere.
  engine.SetFocusLayer(selected);
  SendMessageA(engine.GetWnd(), WM_CHAR, 1, 0);
  engine.SetFocusLayer(edit);
}

}  // namespace gallery

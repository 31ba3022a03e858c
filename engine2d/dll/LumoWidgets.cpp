// The exported dialog, message box, button, check box and radio over the engine's widget layers.
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine2d/dll/LumoNode.h"

using lumo::CoreOf;
using lumo::Exported;
using lumo::FromPoints;
using lumo::ToCore;
using lumo::ToPoints;
namespace e2d = rk::e2d;

extern "C" char g_szBaseDirect[260];

namespace {

// Reads the base folder at every call, so g_szBaseDirect must be filled before a widget that uses
// a default texture is built.
std::string Texture(const char* file) { return std::string(g_szBaseDirect) + "\\TovraGameUIEngine\\Texture\\" + file; }

// Widgets keep the view of their image. The engine's images have their own; another implementation
// of iLumoImage gets one kept per image for the life of the process (refreshed at every look-up).
const e2d::ImageView* View(iLumoImage* image) {
  // Keyed by the address of the image, with entries that are not removed, so a view pointer held
  // by a widget stays valid.
  static std::map<iLumoImage*, std::unique_ptr<e2d::ImageView>> foreign;
  if (!image || dynamic_cast<LumoImage*>(image)) {
    e2d::ImageView unused;
    return lumo::ViewOf(image, unused);
  }
  // The same ImageView object is filled again at each look-up, so widgets that already hold its
  // address see the refreshed contents.
  auto& slot = foreign[image];
  if (!slot) slot = std::make_unique<e2d::ImageView>();
  return lumo::ViewOf(image, *slot);
}

// Goes through the engine's GetImage. Without an engine the result is null, which the callers pass
// on to View.
iLumoImage* Load(Lumo* engine, const std::string& path, UINT across, UINT down) {
  return engine ? engine->GetImage(path.c_str(), across, down) : nullptr;
}

// Five state frames: across for DXBT_ACROSS (0), down for anything else.
iLumoImage* LoadStates(Lumo* engine, const char* path, DXBT_IMAGE_SORT sort) {
  // A null path gives no image here. Callers that want a default texture test the path themselves
  // first.
  if (!path) return nullptr;
  return sort == DXBT_ACROSS ? Load(engine, path, 5, 1) : Load(engine, path, 1, 5);
}

// Lets the core widgets change the pointer without calling Windows themselves. System cursors
// loaded with a null instance are shared and need no clean-up.
class Cursor : public e2d::IWidgetCursor {
 public:
  void Hand() override { SetCursor(LoadCursor(nullptr, IDC_HAND)); }
  void Arrow() override { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }
};
// Buttons are handed the address of this object, so it has static lifetime.
Cursor g_cursor;

// Alpha 0 makes the layer's own background fully transparent, leaving the picture to be seen.
const D3DXCOLOR kNoBackground(1, 1, 1, 0);

void SetColour(LumoNode* node, const D3DXCOLOR& c) { node->layer().SetBackgroundColor(c.r, c.g, c.b, c.a); }

// The core dialog's animations, called by the exported defaults.
class DialogBase {
 public:
  // This second interface exists because DialogNode is a template: the exported dialog can reach
  // the animations of a plain dialog and of a message box without knowing which core class lies
  // beneath.
  virtual ~DialogBase() = default;
  virtual void BaseShow() = 0;
  virtual void BaseHide() = 0;
  virtual void BasePop() = 0;
  virtual void BaseShrink() = 0;
  virtual void BasePoped() = 0;
  virtual void BaseShrinked() = 0;
};

template <typename B>
class DialogNode : public lumo::Node<B>, public DialogBase {
 public:
  using lumo::Node<B>::Node;
  // The core's call goes to the exported dialog first, whose default returns through BaseShow to
  // B's animation. The other five overrides follow the same path with their own Base method.
  void ShowToCenterFromTop() override {
    if (auto* d = Owner()) d->ShowToCenterFromTop();
    else B::ShowToCenterFromTop();
  }
  void HideToTop() override {
    if (auto* d = Owner()) d->HideToTop();
    else B::HideToTop();
  }
  void PopFromCenter() override {
    if (auto* d = Owner()) d->PopFromCenter();
    else B::PopFromCenter();
  }
  void Shrink() override {
    if (auto* d = Owner()) d->Shrink();
    else B::Shrink();
  }
  void OnPoped() override {
    if (auto* d = Owner()) d->OnPoped();
    else B::OnPoped();
  }
  void OnShrinked() override {
    if (auto* d = Owner()) d->OnShrinked();
    else B::OnShrinked();
  }
  // The qualified call bypasses the override above; an unqualified one would go round to the owner
  // again.
  void BaseShow() override { B::ShowToCenterFromTop(); }
  void BaseHide() override { B::HideToTop(); }
  void BasePop() override { B::PopFromCenter(); }
  void BaseShrink() override { B::Shrink(); }
  void BasePoped() override { B::OnPoped(); }
  void BaseShrinked() override { B::OnShrinked(); }

 private:
  // Null when the owner is not a LumoDialog2, in which case the core's behaviour runs directly.
  // The explicit this-> is required because owner comes from a base that depends on B.
  LumoDialog2* Owner() { return dynamic_cast<LumoDialog2*>(this->owner); }
};

// Casts sideways from the LumoNode part to the DialogBase part of the same object. It gives null
// for a layer without node or with a node of another kind, and the exported defaults then do
// nothing.
DialogBase* DialogOf(iLumoLayer* layer) { return layer->node() ? dynamic_cast<DialogBase*>(layer->node()) : nullptr; }

}  // namespace

// LumoDialog2

LumoDialog2::LumoDialog2(iLumoLayer* parent, const CRect& rect, const char* background)
    : MoveableLayer(NodeTag{}, parent ? parent->GetMainPresent() : nullptr) {
  // Both the given background and the default one are cut into 3 by 3 frames. A path that fails to
  // load is not replaced by the default texture.
  iLumoImage* bg = background ? Load(GetMainPresent(), background, 3, 3) : Load(GetMainPresent(), Texture("DlgBg.png"), 3, 3);
  // The node gets this dialog as its owner while the constructor is still running, so a handler
  // called now reaches LumoDialog2's version and not that of a derived class.
  auto* node = new DialogNode<e2d::Dialog>(this, CoreOf(parent), ToCore(rect), View(bg));
  SetColour(node, kNoBackground);
  // The base was constructed with NodeTag and no node of its own, so the dialog's operations have
  // an effect from this call on.
  AttachNode(node);
}

LumoDialog2::~LumoDialog2() = default;

void LumoDialog2::ShowToCenterFromTop() {
  // The default behaviour, reached from the node's override or called directly by the game. Both
  // ways end in the core animation.
  if (DialogBase* d = DialogOf(this)) d->BaseShow();
}
void LumoDialog2::HideToTop() {
  if (DialogBase* d = DialogOf(this)) d->BaseHide();
}
void LumoDialog2::PopFromCenter() {
  if (DialogBase* d = DialogOf(this)) d->BasePop();
}
void LumoDialog2::Shrink() {
  if (DialogBase* d = DialogOf(this)) d->BaseShrink();
}
void LumoDialog2::OnPoped() {
  if (DialogBase* d = DialogOf(this)) d->BasePoped();
}
void LumoDialog2::OnShrinked() {
  if (DialogBase* d = DialogOf(this)) d->BaseShrinked();
}

// LumoMessageBox

LumoMessageBox::LumoMessageBox(LumoLayer* owner) : LumoDialog2(NodeTag{}, owner ? owner->GetMainPresent() : nullptr) {
  // Only a core layer of type OwnerLayer has the handlers that receive the box's answers, so the
  // cast decides which kind of node is built.
  auto* core = owner && owner->node() ? dynamic_cast<e2d::OwnerLayer*>(&owner->node()->layer()) : nullptr;
  LumoNode* node;
  if (core) {
    node = new DialogNode<e2d::MessageBoxLayer>(this, core);
  } else {
    // An owner that cannot hear answers: an inert, hidden dialog.
    node = new DialogNode<e2d::Dialog>(this, CoreOf(owner), ToCore(GetBoxRect(owner)), nullptr);
    // Hidden from the start, and ShowMessage does not reveal it, since its cast to MessageBoxLayer
    // fails for this node.
    node->layer().SetVisible(0, 0);
  }
  SetColour(node, kNoBackground);
  AttachNode(node);
}

LumoMessageBox::~LumoMessageBox() = default;

void LumoMessageBox::ShowMessage(const char* text, MessageButton buttons, MessageIcon icon) {
  // The cast fails for the inert dialog and for a missing node, and the request is then ignored. A
  // null text is shown as an empty one.
  if (auto* box = node() ? dynamic_cast<e2d::MessageBoxLayer*>(&node()->layer()) : nullptr) {
    box->ShowMessage(text ? text : "", buttons, icon);
  }
}

void LumoMessageBox::CancelShow() {
  if (auto* box = node() ? dynamic_cast<e2d::MessageBoxLayer*>(&node()->layer()) : nullptr) box->CancelShow();
}

CRect LumoMessageBox::GetBoxRect(LumoLayer* owner) {
  // Without an owner the box is laid out for an area of size 0 by 0; otherwise the width and
  // height of the owner's layer are used.
  if (!owner || !owner->node()) return lumo::ToWin(e2d::BoxRect(0, 0));
  const e2d::Layer& l = owner->node()->layer();
  return lumo::ToWin(e2d::BoxRect(l.Width(), l.Height()));
}

// LumoButton

class LumoButtonNode : public lumo::Node<e2d::Button> {
 public:
  using Node::Node;
  // Mouse changes reach the exported button first, so a game can override OnMouse. Its default
  // returns through BaseMouse.
  void OnMouse(e2d::ButtonState state, std::uint32_t keys, e2d::Point p) override {
    if (auto* b = dynamic_cast<LumoButton*>(owner)) {
      b->OnMouse(static_cast<DXBT_STATE>(state), keys, ToPoints(p));
    } else {
      Button::OnMouse(state, keys, p);
    }
  }
  void BaseMouse(e2d::ButtonState state, std::uint32_t keys, e2d::Point p) { Button::OnMouse(state, keys, p); }
};

namespace {
// An engine passed explicitly wins over the parent's. With neither, the layer has no engine and
// its images stay null.
Lumo* EngineOr(Lumo* engine, iLumoLayer* parent) { return engine ? engine : parent ? parent->GetMainPresent() : nullptr; }
// The exported methods work on the concrete node through this cast and do nothing, or return a
// default, when it is null.
LumoButtonNode* ButtonOf(const iLumoLayer* l) { return l->node() ? dynamic_cast<LumoButtonNode*>(l->node()) : nullptr; }
}  // namespace

// The common end of all six constructors. A non-null rect is taken as given; a null one places the
// button at pt with the size of one image frame.
void LumoButton::Build(Lumo* engine, iLumoLayer* parent, const RECT* rect, POINT pt, D3DXCOLOR colour,
                       iLumoImage* image) {
  // Kept so that SetBg can work out the frame layout of the current picture later.
  image_ = image;
  const CRect r = rect ? CRect(*rect) : CalcRect(pt, image);
  // Without a parent the button is a layer of the engine without parent.
  LumoButtonNode* node = parent || !engine
                             ? new LumoButtonNode(this, CoreOf(parent), ToCore(r), View(image), &g_cursor)
                             : new LumoButtonNode(this, &engine->impl()->engine().scene(), ToCore(r), View(image), &g_cursor);
  SetColour(node, colour);
  if (engine) {
    // The font comes from the engine. If it cannot supply one, the node keeps the font it was
    // constructed with.
    if (LumoFont* f = engine->GetFont(12, 0, 0, 0, "宋体")) node->SetFont(f->handle());
  }
  AttachNode(node);
  UpdateLayer(nullptr);
}

LumoButton::LumoButton(Lumo* engine, RECT rect, D3DXCOLOR colour, iLumoLayer* parent, const char* path,
                       DXBT_IMAGE_SORT sort)
    : LumoLayer(NodeTag{}, EngineOr(engine, parent)) {
  // GetMainPresent is used instead of the engine parameter because the base class already holds
  // the resolved engine, which may be the parent's.
  Build(GetMainPresent(), parent, &rect, {}, colour, LoadStates(GetMainPresent(), path, sort));
}
LumoButton::LumoButton(Lumo* engine, RECT rect, D3DXCOLOR colour, iLumoLayer* parent, LumoImage* image)
    : LumoLayer(NodeTag{}, EngineOr(engine, parent)) {
  Build(GetMainPresent(), parent, &rect, {}, colour, image);
}
LumoButton::LumoButton(Lumo* engine, POINT pt, D3DXCOLOR colour, iLumoLayer* parent, const char* path,
                       DXBT_IMAGE_SORT sort)
    : LumoLayer(NodeTag{}, EngineOr(engine, parent)) {
  Build(GetMainPresent(), parent, nullptr, pt, colour, LoadStates(GetMainPresent(), path, sort));
}
LumoButton::LumoButton(Lumo* engine, POINT pt, D3DXCOLOR colour, iLumoLayer* parent, LumoImage* image)
    : LumoLayer(NodeTag{}, EngineOr(engine, parent)) {
  Build(GetMainPresent(), parent, nullptr, pt, colour, image);
}
LumoButton::LumoButton(iLumoLayer* parent, const CPoint& pt, D3DXCOLOR colour, const char* path, DXBT_IMAGE_SORT sort)
    : LumoLayer(NodeTag{}, parent ? parent->GetMainPresent() : nullptr) {
  Build(GetMainPresent(), parent, nullptr, pt, colour, LoadStates(GetMainPresent(), path, sort));
}
LumoButton::LumoButton(iLumoLayer* parent, const CPoint& pt, D3DXCOLOR colour, iLumoImage* image)
    : LumoLayer(NodeTag{}, parent ? parent->GetMainPresent() : nullptr) {
  Build(GetMainPresent(), parent, nullptr, pt, colour, image);
}

LumoButton::~LumoButton() = default;

CRect LumoButton::CalcRect(const CPoint& pt, iLumoImage* image) {
  if (!image) return CRect(pt.x, pt.y, pt.x, pt.y);
  // The size is one frame, not the whole picture: a frame of 80 by 24 at (10, 20) gives (10, 20,
  // 90, 44). Without an image the rectangle is empty.
  return CRect(pt.x, pt.y, pt.x + image->GetFrameWidth(), pt.y + image->GetFrameHeight());
}

void LumoButton::SetText(const char* text) {
  if (LumoButtonNode* b = ButtonOf(this)) b->SetText(text ? text : "");
}

void LumoButton::SetTextColor(D3DXCOLOR c) {
  if (LumoButtonNode* b = ButtonOf(this)) b->SetTextColor(e2d::ColorToArgb(c.r, c.g, c.b, c.a));
}

bool LumoButton::SetBg(const char* path) {
  LumoButtonNode* b = ButtonOf(this);
  // The frame sizes are divisors below, so zero must be refused here. A button built without an
  // image has no layout to copy and also fails.
  if (!path || !b || !image_ || image_->GetFrameWidth() <= 0 || image_->GetFrameHeight() <= 0) return false;
  // The new picture is cut like the old one: a 500 by 30 image with frames of 100 by 30 gives 5
  // across and 1 down.
  const UINT across = static_cast<UINT>(image_->GetWidth() / image_->GetFrameWidth());
  const UINT down = static_cast<UINT>(image_->GetHeight() / image_->GetFrameHeight());
  iLumoImage* next = Load(GetMainPresent(), path, across, down);
  // image_ changes after both the load and the core's SetImage have succeeded, so after a failure
  // it still describes the old picture.
  if (!next || !b->SetImage(View(next))) return false;
  image_ = next;
  return true;
}

DXBT_STATE LumoButton::GetState() const {
  const LumoButtonNode* b = ButtonOf(this);
  // The cast relies on the core's and the exported state enums having equal numeric values, as do
  // those in both OnMouse directions.
  return b ? static_cast<DXBT_STATE>(b->state()) : DXBT_NORMAL;
}

void LumoButton::EnableWindows(bool enable) {
  if (LumoButtonNode* b = ButtonOf(this)) b->EnableWindows(enable);
}

BOOL LumoButton::IsWindowEnabled() {
  const LumoButtonNode* b = ButtonOf(this);
  return b && b->IsWindowEnabled() ? TRUE : FALSE;
}

void LumoButton::OnMouse(DXBT_STATE state, UINT keys, POINTS point) {
  if (LumoButtonNode* b = ButtonOf(this)) b->BaseMouse(static_cast<e2d::ButtonState>(state), keys, FromPoints(point));
}

// LumoCheckBox

class LumoCheckNode : public lumo::Node<e2d::CheckBox> {
 public:
  using Node::Node;
  // The core's own questions about the state pass through here as well, so an override of
  // GetChecked in the game affects how the core treats the box.
  int GetChecked() const override {
    auto* c = dynamic_cast<LumoCheckBox*>(owner);
    return c ? c->GetChecked() : CheckBox::GetChecked();
  }
  void SetCheck(int checked) override {
    if (auto* c = dynamic_cast<LumoCheckBox*>(owner)) c->SetCheck(checked);
    else CheckBox::SetCheck(checked);
  }
  void EnableWindow(bool enable) override {
    if (auto* c = dynamic_cast<LumoCheckBox*>(owner)) c->EnableWindow(enable);
    else CheckBox::EnableWindow(enable);
  }
  // The qualified calls give the exported defaults the core's real state. They are not virtual, so
  // CheckOf must supply the concrete node type.
  int BaseChecked() const { return CheckBox::GetChecked(); }
  void BaseSetCheck(int checked) { CheckBox::SetCheck(checked); }
  void BaseEnable(bool enable) { CheckBox::EnableWindow(enable); }
};

namespace {
LumoCheckNode* CheckOf(iLumoLayer* l) { return l->node() ? dynamic_cast<LumoCheckNode*>(l->node()) : nullptr; }
}  // namespace

LumoCheckBox::LumoCheckBox(iLumoLayer* parent, const CRect& rect, const char*, const char* checkedPath,
                           const char* uncheckedPath, bool checkedAcross, bool uncheckedAcross)
    : LumoLayer(NodeTag{}, parent ? parent->GetMainPresent() : nullptr) {
  Lumo* e = GetMainPresent();
  // A given path is cut along the direction its flag names, while the default textures are five
  // frames downwards whatever the flag says.
  iLumoImage* on = checkedPath ? LoadStates(e, checkedPath, checkedAcross ? DXBT_ACROSS : DXBT_DOWN)
                               : Load(e, Texture("checked.png"), 1, 5);
  iLumoImage* off = uncheckedPath ? LoadStates(e, uncheckedPath, uncheckedAcross ? DXBT_ACROSS : DXBT_DOWN)
                                  : Load(e, Texture("unchecked.png"), 1, 5);
  auto* node = new LumoCheckNode(this, CoreOf(parent), ToCore(rect), View(on), View(off));
  SetColour(node, kNoBackground);
  AttachNode(node);
}

LumoCheckBox::~LumoCheckBox() = default;
const char* LumoCheckBox::GetTypeName() { return "LumoCheckBox"; }
int LumoCheckBox::GetChecked() {
  LumoCheckNode* c = CheckOf(this);
  // A box without node reports unchecked.
  return c ? c->BaseChecked() : 0;
}
void LumoCheckBox::SetCheck(int checked) {
  if (LumoCheckNode* c = CheckOf(this)) c->BaseSetCheck(checked);
}
void LumoCheckBox::EnableWindow(bool enable) {
  if (LumoCheckNode* c = CheckOf(this)) c->BaseEnable(enable);
}

// LumoRadio

class LumoRadioNode : public lumo::Node<e2d::Radio>, public e2d::IRadioCallback {
 public:
  using Node::Node;
  int GetChecked() const override {
    auto* r = dynamic_cast<LumoRadio*>(owner);
    return r ? r->GetChecked() : Radio::GetChecked();
  }
  // Checking through the core or through the exported radio takes the same route, so an override
  // of SetCheck hears both.
  void SetCheck(int checked) override {
    if (auto* r = dynamic_cast<LumoRadio*>(owner)) r->SetCheck(checked);
    else Radio::SetCheck(checked);
  }
  // The node is the callback registered with the core. It ignores the core radio it is given and
  // reports the exported radio instead, the type the game knows.
  void OnRadioCheck(e2d::Radio*) override {
    auto* r = dynamic_cast<LumoRadio*>(owner);
    if (r && r->callback_) r->callback_->OnRadioCheck(r);
  }
  int BaseChecked() const { return Radio::GetChecked(); }
  void BaseSetCheck(int checked) { Radio::SetCheck(checked); }
};

namespace {
LumoRadioNode* RadioOf(const iLumoLayer* l) { return l->node() ? dynamic_cast<LumoRadioNode*>(l->node()) : nullptr; }
std::string RadioTexture(const char* file) {
  return std::string(g_szBaseDirect) + "\\TovraGameUIEngine\\texture\\" + file;
}
}  // namespace

LumoRadio::LumoRadio(Lumo* engine, RECT rect, const char*, unsigned group, iLumoLayer* parent)
    : LumoLayer(NodeTag{}, engine ? engine : parent ? parent->GetMainPresent() : nullptr) {
  // From here on engine is the resolved one, which is the parent's when none was passed in.
  engine = GetMainPresent();
  iLumoImage* on = Load(engine, RadioTexture("radiosel.png"), 5, 1);
  iLumoImage* off = Load(engine, RadioTexture("radiounsel.png"), 5, 1);
  // The core radio takes the scene separately from its parent, and gets null when there is no
  // engine.
  e2d::Scene* scene = engine ? &engine->impl()->engine().scene() : nullptr;
  auto* node = new LumoRadioNode(this, scene, ToCore(rect), group, CoreOf(parent), View(on), View(off));
  SetColour(node, kNoBackground);
  AttachNode(node);
}

LumoRadio::~LumoRadio() = default;
const char* LumoRadio::GetTypeName() { return "LumoRadio"; }
int LumoRadio::GetChecked() {
  LumoRadioNode* r = RadioOf(this);
  return r ? r->BaseChecked() : 0;
}
void LumoRadio::SetCheck(int checked) {
  if (LumoRadioNode* r = RadioOf(this)) r->BaseSetCheck(checked);
}
unsigned LumoRadio::GetGroup() const {
  const LumoRadioNode* r = RadioOf(this);
  return r ? r->group() : 0;
}

void LumoRadio::SetBg(const char* selectedPath, DXBT_IMAGE_SORT selectedSort, const char* unselectedPath,
                      DXBT_IMAGE_SORT unselectedSort) {
  iLumoImage* on = LoadStates(GetMainPresent(), selectedPath, selectedSort);
  iLumoImage* off = LoadStates(GetMainPresent(), unselectedPath, unselectedSort);
  LumoRadioNode* r = RadioOf(this);
  // Both pictures must load before either is replaced, so a selected picture is not combined with
  // an unselected one of the old design. A null path counts as a failed load.
  if (!on || !off || !r) return;
  r->SetImages(View(on), View(off));
  UpdateLayer(nullptr);
}

void LumoRadio::RegistCheckCallbacker(RadioCheckCallbacker* callback) {
  // Stored before the node is registered, so the callback is in place when the core first reports.
  // Passing null unregisters the node from the core.
  callback_ = callback;
  if (LumoRadioNode* r = RadioOf(this)) r->RegistCheckCallbacker(callback ? r : nullptr);
}

// LumoMouseHitableLayer

LumoMouseHitableLayer::LumoMouseHitableLayer(Lumo* engine, const CPoint& pos, iLumoLayer* parent, const char* path)
    : LumoLayer(engine, CRect(pos.x, pos.y, pos.x + 1, pos.y + 1), kNoBackground, parent), ink_(0, 0, 0, 0) {
  // The layer starts as 1 by 1 pixel, since the size of the picture is not known until it has
  // loaded.
  LoadPicture(path);
}

LumoMouseHitableLayer::LumoMouseHitableLayer(iLumoLayer* parent, const CPoint& pos, const char* path)
    : LumoLayer(parent, CRect(pos.x, pos.y, pos.x + 1, pos.y + 1), kNoBackground), ink_(0, 0, 0, 0) {
  LoadPicture(path);
}

LumoMouseHitableLayer::LumoMouseHitableLayer(iLumoLayer* parent, const CPoint& pos, LumoFont* font, const char* text,
                                             const D3DXCOLOR& ink, const D3DXCOLOR& back)
    : LumoLayer(parent, CRect(pos.x, pos.y, pos.x, pos.y), back), font_(font), ink_(ink) {
  const std::string t = text ? text : "";
  // A private copy with its terminating zero, so the caller's string need not outlive the
  // constructor. The destructor frees it.
  text_ = new char[t.size() + 1];
  std::memcpy(text_, t.c_str(), t.size() + 1);
  // The text is measured through the parent, and the layer, which started with an empty rectangle,
  // then takes exactly that size.
  const CSize extent = CalcTxtSize(parent, text_, font);
  SetRectNU(CRect(pos, extent));
  UpdateLayer(nullptr);
}

LumoMouseHitableLayer::~LumoMouseHitableLayer() {
  // The picture and the text belong to this layer; the font does not and must outlive it. Deleting
  // null is fine for the one that was not used.
  delete image_;
  delete[] text_;
}

// The image is loaded for this layer alone (not through the engine's cache); the layer takes its size.
void LumoMouseHitableLayer::LoadPicture(const char* path) {
  Lumo* engine = GetMainPresent();
  if (engine && path) {
    image_ = new LumoImage(*engine, path, 1, 1);
    // A picture that could not be loaded is dropped at once, so a non-null image_ means one that
    // can be drawn.
    if (image_->GetImageFrom() == LumoImageNone) {
      delete image_;
      image_ = nullptr;
    }
  }
  // The arguments are changes in size, added to the initial 1 by 1: a 64 by 32 picture adds 63 and
  // 31. Without a picture the layer stays 1 by 1.
  if (image_) ReAdjustSize(image_->GetWidth() - 1, image_->GetHeight() - 1);
  UpdateLayer(nullptr);
}

void LumoMouseHitableLayer::OnDraw() {
  // A picture takes precedence. The text is drawn when there is none, and a layer with neither
  // draws nothing.
  if (image_) {
    DrawImage(image_, CRect(0, 0, image_->GetWidth(), image_->GetHeight()), nullptr, 255);
  } else if (font_ && text_) {
    RECT r{0, 0, 0, 0};
    GetRect(r);
    // Drawing uses coordinates local to the layer, so the rectangle is moved to the origin: (10,
    // 20, 70, 36) becomes (0, 0, 60, 16).
    RECT local{0, 0, r.right - r.left, r.bottom - r.top};
    DrawTextA(font_, text_, -1, &local, 0, e2d::ColorToArgb(ink_.r, ink_.g, ink_.b, ink_.a));
  }
}

// The base handler is not called, so the core's own mouse-move behaviour does not run for this
// layer. The same holds for the leave and button-down handlers.
void LumoMouseHitableLayer::OnMouseMove(UINT, POINTS) { SetCursor(LoadCursor(nullptr, IDC_HAND)); }
void LumoMouseHitableLayer::OnMouseLeave(UINT, POINTS) { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

void LumoMouseHitableLayer::OnLMouseDown(UINT keys, POINTS local) {
  // The press is reported to the parent as a message. A layer without parent ignores it.
  if (iLumoLayer* parent = GetParentLayer()) {
    SendMessageA(parent, LUMO_MSG_HITPRESSED, keys,
                 static_cast<LPARAM>(static_cast<WORD>(local.x) | static_cast<DWORD>(static_cast<WORD>(local.y)) << 16));
  }
}

CSize LumoMouseHitableLayer::CalcTxtSize(iLumoLayer* layer, const char* text, LumoFont* font) {
  if (!layer || !text) return CSize();
  RECT r{0, 0, 1, 1};
  // DT_CALCRECT makes the call enlarge the rectangle to fit the text without drawing, so the
  // colour has no effect.
  layer->DrawTextA(font, text, -1, &r, DT_CALCRECT, 0xFFFFFF);
  return CSize(r.right - r.left, r.bottom - r.top);
}

// Lumo: the exported engine over the Win32 engine (window, device, presentation, dispatch).
#include <algorithm>
#include <cstring>

#include "engine2d/dll/LumoNode.h"
#include "engine2d/dll/LumoTestSeams.h"
#include "engine2d/win/EngineConfig.h"
#include "engine2d/win/SpriteCanvas.h"
#include "engine2d/win/VideoMemory.h"
#include "shared/Debug.h"

using rk::e2d::win::Engine;

namespace lumo {

// Puts the exported Lumo class on top of the Win32 engine: Lumo reaches LumoEngineImpl through
// impl_, and that object owns the engine, the cached images and the font wrappers, and keeps raw
// lists of live layers, images and renders. Construction gives the Win32 engine a makeRoot
// callback that ties its root node to an exported layer, then registers for device events. These
// are passed on to renders first and images second. The destructor cuts the links to surviving
// objects in a fixed order before the engine goes.
rk::e2d::win::EngineSeams& TestSeams() {
  static rk::e2d::win::EngineSeams seams;
  return seams;
}

}  // namespace lumo

// The exported root of an engine: a LumoLayer whose node the Win32 engine owns.
class LumoRootLayer : public LumoLayer {
 public:
  LumoRootLayer(Lumo* lumo, rk::e2d::Scene* scene, const rk::e2d::Rect& rect) : LumoLayer(NodeTag{}, lumo) {
    // The tagged base constructor makes no node, so it is made here and attached at once, which
    // also registers the layer with the engine.
    node = new lumo::OwnerNode(this, scene, rect, nullptr);
    AttachNode(node);
  }
  lumo::OwnerNode* node;
};

LumoEngineImpl::LumoEngineImpl(Lumo* lumo, HINSTANCE instance, HWND host, const CRect& rect, const char* title,
                               bool layered, rk::e2d::EngineIntervals intervals)
    : lumo_(lumo) {
  lumo->impl_ = this;  // the root layer made below registers with its engine
  rk::e2d::win::EngineSeams seams = lumo::TestSeams();
  seams.makeRoot = [this](rk::e2d::Scene* scene, const rk::e2d::Rect& r) {
    auto* root = new LumoRootLayer(lumo_, scene, r);
    root_ = root;
    // Ownership splits here: the Win32 engine owns the node, while root_ owns the exported layer
    // around it.
    return std::unique_ptr<rk::e2d::Layer>(root->node);
  };
  engine_ = std::make_unique<Engine>(instance, host, rect, title, layered, intervals, std::move(seams));
  engine_->Listen(this);
}

LumoEngineImpl::~LumoEngineImpl() {
  // No device event may arrive while the lists below are being taken apart.
  engine_->Unlisten(this);
  // Renders and images that outlive the engine lose their device objects and their engine.
  for (LumoRender* r : std::vector<LumoRender*>(renders_)) {
    // Ends an open pass while the engine pointer is still set, because EndRender needs the device.
    r->OnLostDevice();
    r->engine_ = nullptr;
  }
  renders_.clear();
  // Cached images go while the engine still answers, because their destructors call RemoveImage on
  // it. Images still listed afterwards belong to callers and are orphaned, not deleted.
  for (auto& e : images_) delete e.image;
  images_.clear();
  for (LumoImage* i : std::vector<LumoImage*>(liveImages_)) lumo::ImageOrphan(i);
  liveImages_.clear();
  // The root's node goes with the Win32 engine; layers still alive are left without engine.
  if (root_) {
    // With node_ and engine_ null, deleting root_ at the end neither deletes the node a second
    // time nor calls RemoveLayer.
    root_->node_->owner = nullptr;
    root_->node_ = nullptr;
    root_->engine_ = nullptr;
  }
  for (iLumoLayer* l : layers_) {
    if (l == root_ || !l->node_) continue;
    // Layers must leave the scene while it still exists, so this comes before engine_.reset().
    if (auto* owner = dynamic_cast<rk::e2d::OwnerLayer*>(&l->node_->layer())) {
      owner->LeaveSceneWithBoxes();
    } else {
      l->node_->layer().LeaveScene();
    }
    // The layer's own destructor will then skip RemoveLayer on an engine that is gone.
    l->engine_ = nullptr;
  }
  engine_.reset();
  for (LumoFont* f : fonts_) delete f;
  delete root_;
}

// Renders come first: an open pass holds a surface of its target image, which must be let go
// before the image releases its texture.
void LumoEngineImpl::OnDeviceLost() {
  for (LumoRender* r : std::vector<LumoRender*>(renders_)) r->OnLostDevice();
  for (LumoImage* i : std::vector<LumoImage*>(liveImages_)) lumo::ImageLost(i);
}

void LumoEngineImpl::OnDeviceReset() {
  for (LumoRender* r : std::vector<LumoRender*>(renders_)) r->OnResetDevice();
  for (LumoImage* i : std::vector<LumoImage*>(liveImages_)) lumo::ImageReset(i);
}

// Keeps one wrapper per font pointer the Win32 engine returns, so two requests answered with the
// same font give the same LumoFont. The wrappers belong to fonts_ and die with the engine, so
// callers must not delete them.
LumoFont* LumoEngineImpl::GetFont(int height, UINT width, UINT weight, int italic, const char* face) {
  rk::e2d::win::Font* f = engine_->GetFont(height, width, weight, italic, face ? face : "");
  for (LumoFont* lf : fonts_) {
    if (lf->font_ == f) return lf;
  }
  auto* lf = new LumoFont;
  lf->font_ = f;
  fonts_.push_back(lf);
  return lf;
}

// Searches the cache before asking for a device, so a known image is returned even when there is
// none. Frame counts of 0 are compared as 1, and the path is compared byte for byte, so another
// spelling of the same file loads it again. The cache owns the result.
iLumoImage* LumoEngineImpl::GetImage(const char* path, UINT across, UINT down) {
  if (!path) return nullptr;
  for (const auto& e : images_) {
    if (e.path == path && e.image->XFrame() == std::max(1u, across) && e.image->YFrame() == std::max(1u, down)) {
      return e.image;
    }
  }
  if (!engine_->device()) return nullptr;
  auto* image = new LumoImage(*lumo_, path, across, down);
  if (image->GetImageFrom() == LumoImageNone) {
    delete image;
    return nullptr;
  }
  images_.insert(images_.begin(), ImageEntry{path, image});
  return image;
}

// Builds a new canvas per call from the current device and sprite. The reference is good only
// until the next call, which destroys the canvas it refers to.
rk::e2d::ICanvas& LumoEngineImpl::LooseCanvas() {
  loose_ = std::make_unique<rk::e2d::win::SpriteCanvas>(engine_->device(), engine_->sprite(), engine_->white());
  return *loose_;
}

namespace {

// Runs f and turns an exception into a log line and the fallback, so none leaves the exported
// call. f must return a value, since the fallback takes its type.
template <typename F>
auto Guard(F f, decltype(f()) fallback) -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    rk::WriteLog("LumoGameEngine: an engine call failed");
    return fallback;
  }
}

rk::e2d::EngineIntervals IntervalsOf(const rk::e2d::win::EngineConfig& c) { return c.intervals; }

}  // namespace

Lumo::Lumo(HINSTANCE instance, HWND host, const CRect& rect, const char* title) : impl_(nullptr) {
  const auto config = rk::e2d::win::ReadEngineConfig(rk::e2d::win::EngineConfigPath());
  impl_ = new LumoEngineImpl(this, instance, host, rect, title, config.layered, IntervalsOf(config));
}

Lumo::Lumo(HINSTANCE instance, HWND host, const CRect& rect, const char* title, bool layered) : impl_(nullptr) {
  const auto config = rk::e2d::win::ReadEngineConfig(rk::e2d::win::EngineConfigPath());
  impl_ = new LumoEngineImpl(this, instance, host, rect, title, layered, IntervalsOf(config));
}

// impl_ still points at the object while its destructor runs, and the images deleted there rely on
// it.
Lumo::~Lumo() { delete impl_; }

bool Lumo::MachWND(HWND hwnd) { return hwnd && hwnd == impl_->engine().child(); }
HWND Lumo::GetWnd() { return impl_->engine().child(); }
HWND Lumo::GetParentWnd() { return impl_->engine().host(); }
IDirect3DDevice9* Lumo::GetDevice() { return impl_->engine().device(); }
CRect Lumo::GetBackRect() const { return CRect(impl_->engine().rect()); }
iLumoLayer* Lumo::GetBackLayer() { return impl_->root(); }
BOOL Lumo::IsSubLayer(iLumoLayer* layer) { return layer && layer->GetMainPresent() == this ? TRUE : FALSE; }
bool Lumo::IsDeviceLost() const { return impl_->engine().IsDeviceLost(); }
void Lumo::StopDrawing() { impl_->engine().scene().SetDrawingEnabled(false); }
void Lumo::ResumeDrawing() { impl_->engine().scene().SetDrawingEnabled(true); }

UINT Lumo::GetVideoCardAviableMem() {
  IDirect3DDevice9* d = GetDevice();
  // Direct3D reports bytes; shifting by 20 gives whole MiB, so 536870912 becomes 512.
  return d ? d->GetAvailableTextureMem() >> 20 : 0;
}

UINT Lumo::GetVideoCardAllMem() {
  return Guard([] { return static_cast<UINT>(rk::e2d::win::QueryVideoMemoryMiB()); }, 0u);
}

void Lumo::SnapShot(const char* path) { impl_->engine().SnapShot(path); }

void Lumo::ResetWndRect(const CRect& hostRect, const CRect& engineRect) {
  Guard(
      [&] {
        impl_->engine().ResetWndRect(hostRect, engineRect);
        return 0;
      },
      0);
}

// Makes Windows drag the host as if its title bar had been pressed. The capture is released first
// so that the move loop can take the mouse, and the message is posted, so this call does not wait
// for the drag.
void Lumo::FakeCurHitCaption() {
  ReleaseCapture();
  PostMessageA(GetParentWnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void Lumo::MoveParentWnd(const CSize& delta) {
  POINT origin{0, 0};
  ClientToScreen(GetParentWnd(), &origin);
  SetWindowPos(GetParentWnd(), HWND_NOTOPMOST, origin.x + delta.cx, origin.y + delta.cy, 0, 0, SWP_NOSIZE);
}

void Lumo::MoveParentWnd(const CPoint& pos) {
  SetWindowPos(GetParentWnd(), HWND_NOTOPMOST, pos.x, pos.y, 0, 0, SWP_NOSIZE);
}

HRESULT Lumo::CreateFontA(int height, UINT width, UINT weight, int italic, const char* face, ID3DXFont** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!GetDevice()) return D3DERR_INVALIDCALL;
  return D3DXCreateFontA(GetDevice(), height, width, weight, 1, italic ? TRUE : FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face ? face : "", out);
}

// The texture is in the default pool and the engine keeps no record of it, so the caller must
// release it before a device reset can succeed.
HRESULT Lumo::CreateTexture(UINT width, UINT height, IDirect3DTexture9** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!GetDevice()) return D3DERR_INVALIDCALL;
  return D3DXCreateTexture(GetDevice(), width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                           out);
}

LumoFont* Lumo::GetFont(int height, UINT width, UINT weight, int italic, const char* face) {
  return Guard([&] { return impl_->GetFont(height, width, weight, italic, face); }, static_cast<LumoFont*>(nullptr));
}

iLumoImage* Lumo::GetImage(const char* path, UINT across, UINT down) {
  return Guard([&] { return impl_->GetImage(path, across, down); }, static_cast<iLumoImage*>(nullptr));
}

int Lumo::GetLayerIndex(const iLumoLayer* layer) {
  const auto& list = impl_->engineList;
  const auto it = std::find(list.begin(), list.end(), layer);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

namespace {

// The target index is clamped to the list and applied after the layer is taken out. In {a, b, c,
// d}, moving b to 3 first leaves {a, c, d} and then inserts at 3, giving {a, c, d, b}. An unknown
// layer changes nothing.
void MoveInList(std::vector<iLumoLayer*>& list, iLumoLayer* layer, int to) {
  const auto it = std::find(list.begin(), list.end(), layer);
  if (it == list.end()) return;
  const int from = static_cast<int>(it - list.begin());
  to = std::clamp(to, 0, static_cast<int>(list.size()) - 1);
  if (from == to) return;
  list.erase(it);
  list.insert(list.begin() + to, layer);
}

}  // namespace

void Lumo::MoveLayertoTop(iLumoLayer* layer) { MoveInList(impl_->engineList, layer, 0); }
void Lumo::MoveLayertoBottom(iLumoLayer* layer) {
  MoveInList(impl_->engineList, layer, static_cast<int>(impl_->engineList.size()) - 1);
}
// At index 0 this asks for -1, which the clamp turns back into 0, so the front layer stays where
// it is.
void Lumo::MoveLayerFront(iLumoLayer* layer) { MoveInList(impl_->engineList, layer, GetLayerIndex(layer) - 1); }
void Lumo::MoveLayerBack(iLumoLayer* layer) { MoveInList(impl_->engineList, layer, GetLayerIndex(layer) + 1); }

HRESULT Lumo::SetFocusLayer(iLumoLayer* layer) {
  impl_->engine().scene().SetFocusLayer(lumo::CoreOf(layer));
  return 0;
}
iLumoLayer* Lumo::GetFocusLayer() { return lumo::Exported(impl_->engine().scene().focus()); }
void Lumo::SetLockLayer(iLumoLayer* layer) { impl_->engine().scene().SetLockLayer(lumo::CoreOf(layer)); }
void Lumo::CancelLockLayer(iLumoLayer* layer) { impl_->engine().scene().CancelLockLayer(lumo::CoreOf(layer)); }
iLumoLayer* Lumo::GetLockLayer() { return lumo::Exported(impl_->engine().scene().lock()); }

bool Lumo::RegistHotKey(iLumoLayer* layer, int id, WORD key) {
  rk::e2d::Layer* core = lumo::CoreOf(layer);
  return core && impl_->engine().scene().RegistHotKey(core, id, key);
}

bool Lumo::UnRegistHotKey(iLumoLayer* layer, int id) {
  rk::e2d::Layer* core = lumo::CoreOf(layer);
  return core && impl_->engine().scene().UnRegistHotKey(core, id);
}

HRESULT Lumo::SetTimer(iLumoLayer* layer, UINT id, int count, UINT elapse) {
  rk::e2d::Layer* core = lumo::CoreOf(layer);
  return core ? impl_->engine().scene().timers().Set(core, id, count, elapse) : 1;
}

HRESULT Lumo::KillTimer(iLumoLayer* layer, UINT id) {
  rk::e2d::Layer* core = lumo::CoreOf(layer);
  return core ? impl_->engine().scene().timers().Kill(core, id) : 1;
}

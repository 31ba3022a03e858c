/*
 * Draws a tree of layers into a Direct3D 9 picture and shows it in a child window of the host, or
 * as the host's own layered window. Drawing has two stages: ComposeArea repaints a dirty rectangle
 * of an offscreen picture and sets dirty_, the present timer hands that flag to lifecycle_, and
 * Present brings the picture to the screen. Window messages and timers find their engine through a
 * shared list and go on to scene_. Device, surfaces, DIB and sprite are built in that order, and
 * ResetWndRect rebuilds them for a new size.
 */
#include "engine2d/win/Engine.h"

#include <dxerr9.h>

#include <algorithm>
#include <cstdio>

#include "engine2d/win/CoreRect.h"
#include "engine2d/win/SpriteCanvas.h"
#include "engine2d/win/VideoMemory.h"
#include "shared/Debug.h"
#include "shared/TextCodec.h"

namespace rk::e2d::win {

namespace {

constexpr UINT_PTR kPresentTimer = 1, kLayerTimer = 10;
const char kClassName[] = "LumoDRAW";

// Engines whose setup succeeded, shared by the window and timer procedures; one whose setup failed
// is not in it.
std::vector<Engine*>& Engines() {
  static std::vector<Engine*> list;
  return list;
}

template <typename T>
void Release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

LRESULT CALLBACK EngineWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // Answered before the lookup, so the quit message is posted even when no engine is registered
  // for the window.
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  Engine* engine = Engine::FromWindow(hwnd);
  if (!engine) return DefWindowProcA(hwnd, msg, w, l);
  // A C++ exception must not pass through the system's message dispatch, so it ends here as a log
  // line.
  try {
    return engine->Handle(msg, w, l);
  } catch (...) {
    rk::WriteLog("LumoDRAW: a handler failed");
    return 0;
  }
}

// SetTimer got this procedure, so ticks come here and not to Handle. A tick still queued after
// KillTimer finds no engine once the destructor has removed it, and is dropped.
void CALLBACK EngineTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  Engine* engine = Engine::FromWindow(hwnd);
  if (!engine) return;
  try {
    if (id == kPresentTimer) engine->OnPresentTimer();
    if (id == kLayerTimer) engine->scene().timers().Tick();
  } catch (...) {
    rk::WriteLog("LumoDRAW: a timer failed");
  }
}

// The halves are signed: 0xFFF6 is -10, as happens when a captured mouse leaves the window to the
// left or top.
Point PointOf(LPARAM l) { return {static_cast<std::int16_t>(LOWORD(l)), static_cast<std::int16_t>(HIWORD(l))}; }

}  // namespace

Engine* Engine::FromWindow(HWND child) {
  for (Engine* e : Engines()) {
    if (e->child_ == child) return e;
  }
  return nullptr;
}

// Setup stops at the first failure: lifecycle_ is told there is no device, and the engine stays
// out of Engines(), without root or timers.
Engine::Engine(HINSTANCE instance, HWND host, const RECT& rect, const char* title, bool layered,
               EngineIntervals intervals, EngineSeams seams)
    : layered_(layered), instance_(instance), title_(title ? title : ""), host_(host), rect_(rect),
      seams_(std::move(seams)), scene_(*this, clock_), lifecycle_(*this) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(instance, kClassName, &wc)) {
    wc = {};
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, which Handle passes on.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = EngineWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
  }
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  child_ = CreateWindowExA(0, kClassName, title_.c_str(), WS_CHILD | WS_VISIBLE, rect.left, rect.top, w, h, host,
                           nullptr, instance, nullptr);
  scene_.SetBackRect({rect.left, rect.top, rect.right, rect.bottom});
  d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
  if (!child_ || !d3d_) {
    lifecycle_.SetHasDevice(false);
    return;
  }
  D3DDISPLAYMODE mode{};
  d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
  pp_.BackBufferWidth = static_cast<UINT>(w);
  pp_.BackBufferHeight = static_cast<UINT>(h);
  pp_.BackBufferFormat = mode.Format;
  pp_.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp_.hDeviceWindow = child_;
  pp_.Windowed = TRUE;
  pp_.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  D3DCAPS9 caps{};
  d3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
  const DWORD flags = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                       : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  // The order matters: CreateDeviceFor stays silent for HAL and reports for REF, so the user sees
  // one message when both fail.
  if (!CreateDeviceFor(D3DDEVTYPE_HAL, flags) && !CreateDeviceFor(D3DDEVTYPE_REF, flags)) {
    lifecycle_.SetHasDevice(false);
    return;
  }
  const LONG_PTR ex = GetWindowLongPtrA(host_, GWL_EXSTYLE);
  SetWindowLongPtrA(host_, GWL_EXSTYLE, layered_ ? (ex | WS_EX_LAYERED) : (ex & ~static_cast<LONG_PTR>(WS_EX_LAYERED)));
  if (!CreateSurfaces() || (layered_ && !CreateDib()) || !CreateSprite()) {
    lifecycle_.SetHasDevice(false);
    return;
  }
  ResetBackgrounds();
  textureFolder_ = HostProgramFolder() + "\\TovraGameUIEngine\\Texture\\";
  scene_.SetResources(this);
  root_ = seams_.makeRoot ? seams_.makeRoot(&scene_, Rect{0, 0, w, h}) : std::make_unique<Layer>(&scene_, Rect{0, 0, w, h});
  scene_.SetRoot(root_.get());
  // Registered once surfaces, sprite and root exist; messages that arrive earlier, such as those
  // sent during CreateWindowExA, fall to DefWindowProcA.
  Engines().push_back(this);
  root_->UpdateLayer(nullptr);
  SetTimer(child_, kPresentTimer, intervals.update, EngineTimerProc);
  SetTimer(child_, kLayerTimer, intervals.layer, EngineTimerProc);
  timers_ = true;
}

// The order runs from user to used: timers stop first, the scene lets go of the root before it is
// destroyed, layers go before the fonts and images they were handed, and the device goes after the
// objects created from it.
Engine::~Engine() {
  if (timers_) {
    KillTimer(child_, kPresentTimer);
    KillTimer(child_, kLayerTimer);
  }
  ReleaseDib();
  scene_.SetRoot(nullptr);
  root_.reset();
  fonts_.clear();
  images_.clear();
  ReleaseSprite();
  ReleaseBackgrounds();
  ReleaseSurfaces();
  ReleaseDevice();
  Release(d3d_);
  std::erase(Engines(), this);
}

void Engine::FailHr(const char* what, HRESULT hr) {
  char text[512];
  std::snprintf(text, sizeof text, "%s Failed: %s", what, DXGetErrorString9A(hr));
  Fail(text);
}

void Engine::Fail(const char* text) {
  if (seams_.failureBox) {
    seams_.failureBox(text);
  } else {
    MessageBoxA(nullptr, text, nullptr, MB_OK);
  }
}

bool Engine::CreateDeviceFor(D3DDEVTYPE type, DWORD flags) {
  if (seams_.failCreateDevice) {
    if (type == D3DDEVTYPE_REF) FailHr("CreateDevice()", D3DERR_NOTAVAILABLE);
    return false;
  }
  const HRESULT hr = d3d_->CreateDevice(D3DADAPTER_DEFAULT, type, child_, flags, &pp_, &device_);
  if (FAILED(hr)) {
    device_ = nullptr;
    if (type == D3DDEVTYPE_REF) FailHr("CreateDevice()", hr);
    return false;
  }
  return true;
}

// copy_ has two roles. In layered mode drawing goes to target_, and copy_ is the system-memory
// surface Present reads it back through; otherwise copy_ is level 0 of renderTexture_ and is
// itself drawn on.
bool Engine::CreateSurfaces() {
  if (!device_) return false;
  const UINT w = pp_.BackBufferWidth, h = pp_.BackBufferHeight;
  if (layered_) {
    HRESULT hr = device_->CreateRenderTarget(w, h, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &target_, nullptr);
    if (FAILED(hr)) {
      FailHr("CreateRenderTarget()", hr);
      return false;
    }
    device_->SetRenderTarget(0, target_);
    hr = device_->CreateOffscreenPlainSurface(w, h, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy_, nullptr);
    if (FAILED(hr)) {
      FailHr("CreateOffscreenPlainSurface()", hr);
      return false;
    }
    return true;
  }
  if (FAILED(D3DXCreateTexture(device_, w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R8G8B8, D3DPOOL_DEFAULT,
                               &renderTexture_))) {
    return false;
  }
  return SUCCEEDED(renderTexture_->GetSurfaceLevel(0, &copy_));
}

bool Engine::CreateSprite() {
  const HRESULT hr = D3DXCreateSprite(device_, &sprite_);
  if (FAILED(hr)) {
    FailHr("D3DXCreateSprite()", hr);
    sprite_ = nullptr;
    return false;
  }
  return true;
}

bool Engine::CreateDib() {
  // A host-sized DIB: the host keeps its own position and size, the picture goes at its place.
  RECT w{};
  GetWindowRect(host_, &w);
  // A DIB section cannot have a zero side, so an empty side still gets 1.
  dibSize_ = {std::max<LONG>(1, w.right - w.left), std::max<LONG>(1, w.bottom - w.top)};
  HDC dc = GetDC(child_);
  memDc_ = CreateCompatibleDC(dc);
  ReleaseDC(child_, dc);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = dibSize_.cx;
  bi.bmiHeader.biHeight = dibSize_.cy;  // bottom-up
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  dib_ = CreateDIBSection(memDc_, &bi, DIB_RGB_COLORS, &dibBits_, nullptr, 0);
  if (!dib_) return false;
  oldBitmap_ = SelectObject(memDc_, dib_);
  return true;
}

// A bitmap still selected in a DC cannot be deleted, so the old one is put back first. The nulls
// at the end let both ResetWndRect and the destructor call this.
void Engine::ReleaseDib() {
  if (memDc_ && oldBitmap_) SelectObject(memDc_, oldBitmap_);
  if (dib_) DeleteObject(dib_);
  if (memDc_) DeleteDC(memDc_);
  memDc_ = nullptr;
  dib_ = nullptr;
  oldBitmap_ = nullptr;
  dibBits_ = nullptr;
}

void Engine::ReleaseSprite() { Release(sprite_); }

void Engine::ReleaseSurfaces() {
  Release(copy_);
  Release(target_);
  Release(renderTexture_);
}

void Engine::ReleaseBackgrounds() { Release(white_); }

// The Font objects stay in the cache, so pointers given out by GetFont outlive a lost device.
void Engine::ReleaseFonts() {
  for (auto& f : fonts_) f->Lost();
}

void Engine::ResetFonts() {
  for (auto& f : fonts_) f->Reset(device_);
}

// Makes one opaque white texel for SpriteCanvas. An existing one is kept; for a new device
// ReleaseBackgrounds must come first, or the texture would still belong to the old device.
void Engine::ResetBackgrounds() {
  if (!device_ || white_) return;
  if (FAILED(device_->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &white_, nullptr))) return;
  D3DLOCKED_RECT lr{};
  if (SUCCEEDED(white_->LockRect(0, &lr, nullptr, 0))) {
    *static_cast<DWORD*>(lr.pBits) = 0xFFFFFFFF;
    white_->UnlockRect(0);
  }
}

void Engine::ReleaseDevice() { Release(device_); }

void Engine::ReleaseImages() {
  for (auto& img : images_) img->Lost();
  // The loop runs over a copy, so a callback may change listeners_ without breaking the iteration;
  // a listener removed meanwhile is still called and must stay alive until the loop ends.
  const std::vector<IDeviceListener*> list = listeners_;
  for (IDeviceListener* l : list) l->OnDeviceLost();
}

// Images are reloaded before the listeners hear of the reset, so listeners find that work done.
// Without a device the reload is skipped but the listeners are still called.
void Engine::ResetImages() {
  if (device_) {
    const TextureFormat format = FileImageFormat();
    for (auto& img : images_) img->Reload(device_, format, vault());
  }
  const std::vector<IDeviceListener*> list = listeners_;
  for (IDeviceListener* l : list) l->OnDeviceReset();
}

HRESULT Engine::CooperativeLevel() {
  if (!device_) return D3DERR_INVALIDCALL;
  const HRESULT coop = device_->TestCooperativeLevel();
  // The seam sees the real result and may replace it.
  return seams_.cooperativeLevel ? seams_.cooperativeLevel(coop) : coop;
}

// Old resources go first, then both windows move, then device, surfaces, DIB and sprite are built
// for the new size. The host must move before CreateDib, which measures it. A failure on the way
// tells lifecycle_ that there is no device and leaves the root's rectangle as it was.
void Engine::ResetWndRect(const RECT& hostRect, const RECT& engineRect) {
  if (!d3d_ || !child_) return;
  lifecycle_.ReleaseForResize();
  rect_ = engineRect;
  scene_.SetBackRect({rect_.left, rect_.top, rect_.right, rect_.bottom});
  MoveWindow(host_, hostRect.left, hostRect.top, hostRect.right - hostRect.left, hostRect.bottom - hostRect.top,
             FALSE);
  const int w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  MoveWindow(child_, rect_.left, rect_.top, w, h, FALSE);
  // At least one pixel, because a zero size would make Direct3D take the size from the window.
  // With a rectangle from 100 to 100 the buffer is 1 wide, while the root gets 0.
  pp_.BackBufferWidth = static_cast<UINT>(std::max(1, w));
  pp_.BackBufferHeight = static_cast<UINT>(std::max(1, h));
  D3DCAPS9 caps{};
  d3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
  const DWORD flags = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                       : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  if (!CreateDeviceFor(D3DDEVTYPE_HAL, flags) && !CreateDeviceFor(D3DDEVTYPE_REF, flags)) {
    lifecycle_.SetHasDevice(false);
    return;
  }
  lifecycle_.SetHasDevice(true);
  if (layered_) ReleaseDib();
  if (!CreateSurfaces() || (layered_ && !CreateDib()) || !CreateSprite()) {
    lifecycle_.SetHasDevice(false);
    return;
  }
  lifecycle_.ResetResources();
  if (root_) {
    root_->SetRectNU({0, 0, w, h});
    root_->UpdateLayer(nullptr);
  }
}

// Tries HAL with hardware, then with software vertex processing. Unlike CreateDeviceFor it shows
// no message and does not fall back to REF. The old device must already be released, since device_
// is overwritten.
bool Engine::RecreateDevice() {
  if (seams_.failCreateDevice) return false;
  if (SUCCEEDED(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, child_, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                   &pp_, &device_))) {
    return true;
  }
  device_ = nullptr;
  if (SUCCEEDED(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, child_, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &pp_, &device_))) {
    return true;
  }
  device_ = nullptr;
  return false;
}

void Engine::RedrawRoot() {
  if (root_) root_->UpdateLayer(nullptr);
}

// Clears and redraws one rectangle of the offscreen picture, so the rest can stay from earlier
// calls. False means nothing was drawn, because a part is missing or the device is not ready.
bool Engine::ComposeArea(const Rect& dirty) {
  if (!device_ || !sprite_ || !root_) return false;
  HRESULT coop = device_->TestCooperativeLevel();
  if (seams_.cooperativeLevel) coop = seams_.cooperativeLevel(coop);
  if (coop != D3D_OK) return false;
  IDirect3DSurface9* previous = nullptr;
  // In layered mode target_ is already render target 0, set by CreateSurfaces; otherwise the
  // current target is swapped for copy_ here and put back at the end.
  if (!layered_) {
    device_->GetRenderTarget(0, &previous);
    device_->SetRenderTarget(0, copy_);
  }
  device_->BeginScene();
  sprite_->Begin(D3DXSPRITE_ALPHABLEND);
  const D3DRECT r{dirty.left, dirty.top, dirty.right, dirty.bottom};
  // Cleared to zero colour and zero alpha, which in a layered window is transparent.
  device_->Clear(1, &r, D3DCLEAR_TARGET, 0, 1.0f, 0);
  SpriteCanvas canvas(device_, sprite_, white_);
  Compose(*root_, dirty, canvas);
  sprite_->End();
  device_->EndScene();
  if (previous) {
    device_->SetRenderTarget(0, previous);
    previous->Release();
  }
  dirty_ = true;
  return true;
}

void Engine::OnPresentTimer() {
  if (!device_) return;
  const HRESULT coop = CooperativeLevel();
  lifecycle_.OnTimer(CoopFromHresult(static_cast<std::uint32_t>(coop)), dirty_, IsIconic(host_) != FALSE);
}

void Engine::Present() {
  // drawing_ stops a nested call, for instance one made from the presenting seam.
  if (drawing_ || !device_) return;
  drawing_ = true;
  if (!layered_) {
    // The render texture goes into the back buffer as a plain copy: texel for pixel, and far cheaper
    // than a textured quad (a filtered sprite would also shift the picture by half a pixel). A device
    // that cannot copy from a render texture gets the sprite.
    IDirect3DSurface9* back = nullptr;
    bool copied = false;
    if (SUCCEEDED(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
      // Cleared first: the copy then never needs the discarded back buffer's old pixels.
      device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
      copied = SUCCEEDED(device_->StretchRect(copy_, nullptr, back, nullptr, D3DTEXF_NONE));
      back->Release();
    }
    if (!copied) {
      device_->BeginScene();
      device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
      device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);  // target only: there is no depth buffer
      sprite_->Begin(D3DXSPRITE_ALPHABLEND);
      const D3DXVECTOR3 origin(0, 0, 0);
      sprite_->Draw(renderTexture_, nullptr, nullptr, &origin, 0xFFFFFFFF);
      sprite_->End();
      device_->EndScene();
    }
    if (seams_.presenting) seams_.presenting(device_);
    device_->Present(nullptr, nullptr, nullptr, nullptr);
  } else if (SUCCEEDED(device_->GetRenderTargetData(target_, copy_))) {
    D3DLOCKED_RECT lr{};
    if (SUCCEEDED(copy_->LockRect(&lr, nullptr, D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK | D3DLOCK_NO_DIRTY_UPDATE))) {
      // The picture goes to rect_ inside the host-sized DIB. Pitch is passed because a surface row
      // may be longer than its pixels.
      CopyRowsToDib(static_cast<const std::uint8_t*>(lr.pBits), static_cast<std::size_t>(lr.Pitch),
                    {rect_.left, rect_.top, rect_.right, rect_.bottom}, static_cast<std::uint8_t*>(dibBits_),
                    dibSize_.cx, dibSize_.cy);
      copy_->UnlockRect();
      RECT w{};
      GetWindowRect(host_, &w);
      const LONG_PTR ex = GetWindowLongPtrA(host_, GWL_EXSTYLE);
      // The host may have changed its styles since; UpdateLayeredWindow fails without this one.
      if (!(ex & WS_EX_LAYERED)) SetWindowLongPtrA(host_, GWL_EXSTYLE, ex | WS_EX_LAYERED);
      HDC screen = GetDC(host_);
      POINT dst{w.left, w.top}, src{0, 0};
      SIZE size = dibSize_;
      BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
      UpdateLayeredWindow(host_, screen, &dst, &size, memDc_, &src, 0, &blend, ULW_ALPHA);
      ReleaseDC(host_, screen);
    }
  }
  drawing_ = false;
}

// Returns the composed picture as w * h values from the top row down, empty on failure. For 100 x
// 50 that is 5000 values, with pixel (3, 2) at index 203.
std::vector<DWORD> Engine::ReadPicture() {
  std::vector<DWORD> out;
  IDirect3DSurface9* source = layered_ ? target_ : copy_;
  if (!device_ || !source) return out;
  const UINT w = pp_.BackBufferWidth, h = pp_.BackBufferHeight;
  IDirect3DSurface9* mem = nullptr;
  if (FAILED(device_->CreateOffscreenPlainSurface(w, h, layered_ ? D3DFMT_A8R8G8B8 : pp_.BackBufferFormat,
                                                  D3DPOOL_SYSTEMMEM, &mem, nullptr))) {
    return out;
  }
  D3DSURFACE_DESC desc{};
  source->GetDesc(&desc);
  // GetRenderTargetData needs equal formats, and D3DX may have given the render texture another
  // format than the one asked for; then the surface is made again to match.
  if (desc.Format != (layered_ ? D3DFMT_A8R8G8B8 : pp_.BackBufferFormat)) {
    Release(mem);
    if (FAILED(device_->CreateOffscreenPlainSurface(w, h, desc.Format, D3DPOOL_SYSTEMMEM, &mem, nullptr))) return out;
  }
  D3DLOCKED_RECT lr{};
  if (SUCCEEDED(device_->GetRenderTargetData(source, mem)) && SUCCEEDED(mem->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
    for (UINT y = 0; y < h; ++y) {
      const DWORD* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch);
      out.insert(out.end(), row, row + w);
    }
    mem->UnlockRect();
  }
  Release(mem);
  return out;
}

bool Engine::SnapShot(const char* path) {
  if (!device_ || !path) return false;
  IDirect3DSurface9* source = layered_ ? target_ : copy_;
  return source && SUCCEEDED(D3DXSaveSurfaceToFileA(path, D3DXIFF_PNG, source, nullptr, nullptr));
}

// Looks up by exact path and grid, with 0 counted as 1, so requests for 0 x 3 and 1 x 3 share an
// entry. A hit is answered even without a device; a miss then gives null.
const ImageView* Engine::GetImage(const std::string& path, UINT across, UINT down) {
  for (const auto& img : images_) {
    if (img->path() == path && img->across() == (across ? across : 1) && img->down() == (down ? down : 1)) {
      return &img->viewAlways();
    }
  }
  if (!device_) return nullptr;
  const TextureFormat format = FileImageFormat();
  auto img = std::make_unique<Image>(device_, path, across, down, format,
                                     seams_.vault ? seams_.vault : TileVault::GetInstance());
  // A failed load is not cached, so the next request tries again.
  if (!img->ok()) return nullptr;
  // Entries are held by pointer, so inserting at the front does not move the Image objects whose
  // views were handed out.
  images_.insert(images_.begin(), std::move(img));
  return images_.front()->view();
}

win::Font* Engine::GetFont(int height, UINT width, UINT weight, int italic, const std::string& face) {
  for (const auto& f : fonts_) {
    if (f->key().Matches(height, width, weight, italic, face)) return f.get();
  }
  fonts_.insert(fonts_.begin(), std::make_unique<win::Font>(device_, FontKey{height, width, weight, italic, face}));
  return fonts_.front().get();
}

const ImageView* Engine::TextureImage(std::string_view file, std::uint32_t across, std::uint32_t down) {
  return GetImage(textureFolder_ + std::string(file), across, down);
}

const void* Engine::Font(int height, std::uint32_t weight, std::string_view face) {
  // The cache's font object, not its D3DX font: that one is re-created after a device loss.
  return GetFont(height, 0, weight, 0, std::string(face));
}

// The font must come from Font or GetFont, as it is cast back unchecked. Null, or an object
// without a D3DX font at the moment, measures as zero.
Size Engine::MeasureText(const void* font, std::string_view text) {
  ID3DXFont* f = font ? static_cast<const win::Font*>(font)->font() : nullptr;
  if (!f) return {};
  const std::u16string wide = rk::GbkToUtf16(text);
  RECT r{0, 0, 1, 1};
  f->DrawTextW(nullptr, reinterpret_cast<const wchar_t*>(wide.c_str()), static_cast<INT>(wide.size()), &r,
               DT_CALCRECT, 0xFFFFFF);
  return {r.right - r.left, r.bottom - r.top};
}

LRESULT Engine::Handle(UINT msg, WPARAM w, LPARAM l) {
  const auto keys = static_cast<std::uint32_t>(w);
  switch (msg) {
    case WM_COPYDATA: scene_.CopyData(w, l); return 0;
    case WM_KEYDOWN: return scene_.KeyDown(w, l) ? 0 : DefWindowProcA(child_, msg, w, l);
    case WM_KEYUP: return scene_.KeyUp(w, l) ? 0 : DefWindowProcA(child_, msg, w, l);
    case WM_CHAR: scene_.Char(w, l); return 0;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP: return 0;
    case WM_MOUSEMOVE: scene_.MouseMove(keys, PointOf(l)); return 0;
    case WM_LBUTTONDOWN: scene_.LButtonDown(keys, PointOf(l)); return 0;
    case WM_LBUTTONUP: scene_.LButtonUp(keys, PointOf(l)); return 0;
    case WM_LBUTTONDBLCLK: scene_.LButtonDblClk(keys, PointOf(l)); return 0;
    case WM_RBUTTONDOWN: scene_.RButtonDown(keys, PointOf(l)); return 0;
    case WM_RBUTTONUP: scene_.RButtonUp(keys, PointOf(l)); return 0;
    case WM_MOUSEWHEEL: {
      // Wheel messages carry screen coordinates, unlike WM_MOUSEMOVE and the button messages,
      // which are already relative to the child.
      POINT p{static_cast<std::int16_t>(LOWORD(l)), static_cast<std::int16_t>(HIWORD(l))};
      ScreenToClient(child_, &p);
      // The delta is signed: a high word of 0xFF88 is -120, one notch back.
      scene_.Wheel(LOWORD(w), static_cast<std::int16_t>(HIWORD(w)), {p.x, p.y});
      return 0;
    }
    case WM_MOUSEHOVER: scene_.MouseHover(w, l, PointOf(l)); return 0;
    case WM_MOUSELEAVE: scene_.MouseLeave(w, l); return 0;
    case WM_HOTKEY: scene_.HotKey(static_cast<std::uint16_t>(w & 0xFFFF)); return 0;
    default: return DefWindowProcA(child_, msg, w, l);
  }
}

}  // namespace rk::e2d::win

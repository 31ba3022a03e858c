// The engine window, device and presentation: a "LumoDRAW" child window over a rectangle of the
// host window, one Direct3D 9 device with its sprite, the layer tree composed into an ARGB render
// target (layered mode: read back into a host-sized DIB and handed to the host with per-pixel
// alpha) or a render texture (plain mode: drawn into the back buffer and presented), the
// presentation timer (1) and the layer-timer tick (10).
#pragma once
#include <d3d9.h>
#include <d3dx9.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine2d/DeviceLifecycle.h"
#include "engine2d/EngineRules.h"
#include "engine2d/Layer.h"
#include "engine2d/Scene.h"
#include "engine2d/WidgetResources.h"
#include "engine2d/win/Images.h"

namespace rk::e2d::win {

// Seams of the Windows side for tests: the failure boxes and injected device faults.
struct EngineSeams {
  std::function<void(const std::string& text)> failureBox;  // default: MessageBoxA(nullptr, text, nullptr, MB_OK)
  bool failCreateDevice = false;
  std::function<HRESULT(HRESULT real)> cooperativeLevel;  // scripted TestCooperativeLevel
  TileVault* vault = nullptr;                              // default: the host folder's store
  // The root layer (default: a plain layer); made once the device stands.
  std::function<std::unique_ptr<Layer>(Scene* scene, const Rect& rect)> makeRoot;
  // Plain mode: called with the device right before Present, the back buffer holding the frame.
  std::function<void(IDirect3DDevice9* device)> presenting;
};

// Resources of the engine's users that follow the device: told after the engine's own releases on
// a loss or resize, and after its own re-creations on a recovery or resize.
class IDeviceListener {
 public:
  virtual ~IDeviceListener() = default;
  virtual void OnDeviceLost() = 0;
  virtual void OnDeviceReset() = 0;
};

class Engine : public ISceneHost, public IDeviceParts, public IWidgetResources {
 public:
  Engine(HINSTANCE instance, HWND host, const RECT& rect, const char* title, bool layered,
         EngineIntervals intervals = {}, EngineSeams seams = {});
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  bool layered() const { return layered_; }
  HWND child() const { return child_; }
  HWND host() const { return host_; }
  IDirect3DDevice9* device() const { return device_; }
  Scene& scene() { return scene_; }
  Layer* root() { return root_.get(); }
  bool HasDevice() const { return device_ != nullptr && lifecycle_.hasDevice(); }
  bool IsDeviceLost() const { return lifecycle_.IsDeviceLost(); }
  bool dirty() const { return dirty_; }

  // The presentation timer's step (run by timer 1; tests call it to present at once).
  void OnPresentTimer();
  // The composed picture (A8R8G8B8, engine size, top row first); empty without device.
  std::vector<DWORD> ReadPicture();
  // Layered mode: the host-sized DIB's pixels, bottom row first.
  const DWORD* DibBits() const { return static_cast<const DWORD*>(dibBits_); }
  SIZE DibSize() const { return dibSize_; }
  // The composed picture as a PNG file.
  bool SnapShot(const char* path);

  static Engine* FromWindow(HWND child);

  // Moves the host window and the engine to new rectangles and rebuilds the device at the new size.
  void ResetWndRect(const RECT& hostRect, const RECT& engineRect);
  const RECT& rect() const { return rect_; }
  TileVault* vault() const { return seams_.vault ? seams_.vault : TileVault::GetInstance(); }
  ID3DXSprite* sprite() const { return sprite_; }
  IDirect3DTexture9* white() const { return white_; }
  void Listen(IDeviceListener* l) { listeners_.push_back(l); }
  void Unlisten(IDeviceListener* l) { std::erase(listeners_, l); }
  // TestCooperativeLevel (through the injected script in tests).
  HRESULT CooperativeLevel();

  // The caches: an entry matches by path (case-sensitive) and frame counts, a font by all its
  // parameters (face case-sensitive); newest first. A failed image is not kept (null), a failed
  // font is kept and returned.
  const ImageView* GetImage(const std::string& path, UINT across, UINT down);
  win::Font* GetFont(int height, UINT width, UINT weight, int italic, const std::string& face);
  std::size_t CachedImages() const { return images_.size(); }
  std::size_t CachedFonts() const { return fonts_.size(); }
  // The texture folder of the widgets: <host folder>\TovraGameUIEngine\Texture\.
  void SetTextureFolder(std::string folder) { textureFolder_ = std::move(folder); }

  // IWidgetResources
  const ImageView* TextureImage(std::string_view file, std::uint32_t across, std::uint32_t down) override;
  const void* Font(int height, std::uint32_t weight, std::string_view face) override;
  Size MeasureText(const void* font, std::string_view text) override;

  // ISceneHost
  void CaptureMouse() override { SetCapture(child_); }
  void ReleaseMouse() override { ReleaseCapture(); }
  void TakeKeyboardFocus() override { SetFocus(child_); }
  std::uint16_t AddAtom(const std::string& name) override { return GlobalAddAtomA(name.c_str()); }
  void DeleteAtom(std::uint16_t atom) override { GlobalDeleteAtom(atom); }
  bool RegisterHotKey(std::uint16_t id, std::uint32_t mods, std::uint32_t vk) override {
    return ::RegisterHotKey(child_, id, mods, vk) == 1;
  }
  void UnregisterHotKey(std::uint16_t id) override { ::UnregisterHotKey(child_, id); }
  bool ComposeArea(const Rect& dirty) override;

  // IDeviceParts
  void ReleaseSprite() override;
  void ReleaseSurfaces() override;
  void ReleaseImages() override;
  void ReleaseFonts() override;
  void ReleaseBackgrounds() override;
  void ReleaseRenders() override {}
  void ReleaseDevice() override;
  bool RecreateDevice() override;
  bool CreateSurfaces() override;
  bool CreateSprite() override;
  void ResetRenders() override {}
  void ResetBackgrounds() override;
  void ResetFonts() override;
  void ResetImages() override;
  void RedrawRoot() override;
  void Present() override;
  void Fail(const char* text) override;

  LRESULT Handle(UINT msg, WPARAM w, LPARAM l);

 private:
  struct Clock : IMonotonicClock {
    std::uint64_t NowMs() override { return GetTickCount64(); }
  };
  bool CreateDeviceFor(D3DDEVTYPE type, DWORD flags);
  bool CreateDib();
  void ReleaseDib();
  void FailHr(const char* what, HRESULT hr);

  bool layered_;
  HINSTANCE instance_;
  std::string title_;
  HWND host_;
  RECT rect_;
  EngineSeams seams_;
  Clock clock_;
  Scene scene_;
  DeviceLifecycle lifecycle_;
  IDirect3D9* d3d_ = nullptr;
  D3DPRESENT_PARAMETERS pp_{};
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DSurface9* target_ = nullptr;       // layered: the lockable render target
  IDirect3DTexture9* renderTexture_ = nullptr;  // plain: the render texture
  IDirect3DSurface9* copy_ = nullptr;          // layered: system memory copy; plain: level 0
  ID3DXSprite* sprite_ = nullptr;
  IDirect3DTexture9* white_ = nullptr;         // the backgrounds' one white pixel
  std::unique_ptr<Layer> root_;
  HWND child_ = nullptr;
  HDC memDc_ = nullptr;
  HBITMAP dib_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  void* dibBits_ = nullptr;
  SIZE dibSize_{0, 0};
  bool drawing_ = false;
  bool dirty_ = false;
  bool timers_ = false;
  std::vector<std::unique_ptr<Image>> images_;
  std::vector<std::unique_ptr<win::Font>> fonts_;
  std::string textureFolder_;
  std::vector<IDeviceListener*> listeners_;
};

}  // namespace rk::e2d::win

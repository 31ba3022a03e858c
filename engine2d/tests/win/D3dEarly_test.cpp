// What this platform's Direct3D 9 and D3DX 9 give the engine, checked with pixels: a device on a
// window (HAL, else REF), a lockable ARGB render target read back into system memory, CJK and
// Latin text from D3DX fonts in a render target, DXT5 textures, layered windows and hot keys.
#include <d3d9.h>
#include <d3dx9.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds one COM reference and releases it on destruction. The address operator exposes the raw
// slot for a creation call to fill and releases nothing first, so use it on an empty holder. Pass
// p to functions rather than copying the holder: a copy adds no reference of its own but would
// still release one.
template <typename T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

struct Window {
  HWND hwnd = nullptr;
  explicit Window(DWORD exStyle = 0) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    // The class name is shared by every Window in the process. A second Window registers it again,
    // that call fails, and the ignored result does no harm because the class from the first call
    // is still there for CreateWindowExA.
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RkD3dProbe";
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(exStyle, "RkD3dProbe", "probe", WS_POPUP | WS_VISIBLE, 10, 10, 320, 240, nullptr, nullptr,
                           wc.hInstance, nullptr);
  }
  ~Window() {
    if (hwnd) DestroyWindow(hwnd);
  }
};

struct Device {
  // Declared before dev so that destruction, which runs in reverse order, releases the device
  // before the IDirect3D9 object that made it.
  Com<IDirect3D9> d3d;
  Com<IDirect3DDevice9> dev;
  D3DDEVTYPE type = D3DDEVTYPE_HAL;
  // Reports failure only through a null dev; nothing throws. Each test therefore asserts d.dev
  // before it uses the device.
  explicit Device(HWND hwnd) {
    d3d.p = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return;
    D3DDISPLAYMODE mode{};
    d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 320;
    pp.BackBufferHeight = 240;
    // The back buffer takes the desktop's current format, read just above, so a windowed device is
    // asked for a format the display already shows.
    pp.BackBufferFormat = mode.Format;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = hwnd;
    pp.Windowed = TRUE;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    D3DCAPS9 caps{};
    d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
    // Hardware vertex processing is requested only if the HAL reports it. caps starts zeroed, so a
    // query that fills in nothing selects software processing.
    const DWORD flags = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                         : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // If the HAL refuses, the same parameters go to the reference rasterizer. type is set before
    // that second attempt, so it tells which kind was tried last, and only dev tells whether it
    // worked.
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd, flags, &pp, &dev))) {
      type = D3DDEVTYPE_REF;
      d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, hwnd, flags, &pp, &dev);
    }
  }
};

// Reads the render target back; returns the pixels (A8R8G8B8, w x h, top row first).
std::vector<DWORD> ReadBack(IDirect3DDevice9* dev, IDirect3DSurface9* rt, UINT w, UINT h) {
  // Stays empty on any failure, so callers check the size before indexing. On success it holds w *
  // h pixels without row padding, and pixel (x, y) is at y * w + x.
  std::vector<DWORD> out;
  Com<IDirect3DSurface9> mem;
  // GetRenderTargetData copies only into a system-memory surface of the same size and format as
  // the target, so w and h must be the target's real dimensions.
  if (FAILED(dev->CreateOffscreenPlainSurface(w, h, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &mem, nullptr))) return out;
  if (FAILED(dev->GetRenderTargetData(rt, mem.p))) return out;
  D3DLOCKED_RECT lr{};
  if (FAILED(mem->LockRect(&lr, nullptr, D3DLOCK_READONLY))) return out;
  for (UINT y = 0; y < h; ++y) {
    // Rows are Pitch bytes apart, which can be more than w * 4, so the step is done on a byte
    // pointer. For w = 64 a row has 256 bytes of pixels, and whatever padding follows is skipped.
    const DWORD* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch);
    out.insert(out.end(), row, row + w);
  }
  mem->UnlockRect();
  return out;
}

struct Target {
  Com<IDirect3DSurface9> rt;
  // Creates the surface and binds it as target 0, so later clears and drawing land in it. Binding
  // also resets the viewport to the whole surface. Call it once per Target, since the holder does
  // not release an earlier surface.
  bool Make(IDirect3DDevice9* dev, UINT w, UINT h) {
    if (FAILED(dev->CreateRenderTarget(w, h, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &rt, nullptr))) return false;
    return SUCCEEDED(dev->SetRenderTarget(0, rt.p));
  }
};

// One window and device for the suite (a device takes seconds to make under Wine's software GL).
class D3dEarly : public ::testing::Test {
 protected:
  // Runs once before the first test. The window comes first because the device is created on its
  // handle, and the teardown goes the other way round.
  static void SetUpTestSuite() {
    window_ = new Window;
    device_ = new Device(window_->hwnd);
  }
  static void TearDownTestSuite() {
    delete device_;
    delete window_;
  }
  static Window* window_;
  static Device* device_;
};
Window* D3dEarly::window_ = nullptr;
Device* D3dEarly::device_ = nullptr;

TEST_F(D3dEarly, DeviceAndRenderTargetReadBack) {
  Device& d = *device_;
  ASSERT_TRUE(window_->hwnd);
  ASSERT_TRUE(d.dev) << "no Direct3D 9 device (HAL or REF)";
  RecordProperty("device", d.type == D3DDEVTYPE_HAL ? "HAL" : "REF");
  Target t;
  ASSERT_TRUE(t.Make(d.dev.p, 64, 32));
  ASSERT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF0000, 1.0f, 0), D3D_OK);
  // The right and bottom edges are exclusive: the rectangle covers 10 to 19 on both axes, so (15,
  // 15) lies inside it.
  const D3DRECT part{10, 10, 20, 20};
  ASSERT_EQ(d.dev->Clear(1, &part, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0), D3D_OK);
  const auto px = ReadBack(d.dev.p, t.rt.p, 64, 32);
  ASSERT_EQ(px.size(), 64u * 32);
  // The first and last pixels lie outside the cleared part and must keep the first colour,
  // including its alpha of 0x80. The last index is 31 * 64 + 63 = 2047, so a wrong row step in the
  // read-back would show here too.
  EXPECT_EQ(px[0], 0x80FF0000u);
  EXPECT_EQ(px[15 * 64 + 15], 0u);
  EXPECT_EQ(px[31 * 64 + 63], 0x80FF0000u);
  EXPECT_EQ(d.dev->TestCooperativeLevel(), D3D_OK);
  RecordProperty("available_texture_mem_mib", static_cast<int>(d.dev->GetAvailableTextureMem() >> 20));
}

TEST_F(D3dEarly, D3dxFontsDrawChineseAndLatinIntoARenderTarget) {
  Device& d = *device_;
  ASSERT_TRUE(d.dev);
  Target t;
  ASSERT_TRUE(t.Make(d.dev.p, 128, 32));
  Com<ID3DXFont> font;
  // The face name is given as UTF-16 escapes, so it does not depend on the encoding the compiler
  // assumes for the source.
  ASSERT_EQ(D3DXCreateFontW(d.dev.p, 12, 0, 0, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, L"\x5B8B\x4F53", &font),  // 宋体
            D3D_OK);
  Com<ID3DXSprite> sprite;
  ASSERT_EQ(D3DXCreateSprite(d.dev.p, &sprite), D3D_OK);
  // Draws white text on transparent black and counts the pixels whose alpha is no longer zero. The
  // clear makes each count independent of the previous call. The text is batched in the sprite, so
  // sprite->End() must come before EndScene() and the read-back.
  auto inked = [&](const wchar_t* text) {
    d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    d.dev->BeginScene();
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    RECT r{0, 0, 128, 32};
    font->DrawTextW(sprite.p, text, -1, &r, DT_LEFT | DT_TOP, 0xFFFFFFFF);
    sprite->End();
    d.dev->EndScene();
    int n = 0;
    for (DWORD p : ReadBack(d.dev.p, t.rt.p, 128, 32)) n += (p >> 24) != 0 ? 1 : 0;
    return n;
  };
  const int latin = inked(L"Ab");
  const int chinese = inked(L"\x4E2D\x6587");  // 中文
  RecordProperty("latin_inked_pixels", latin);
  RecordProperty("chinese_inked_pixels", chinese);
  // These are floors rather than exact counts, because the glyph shapes depend on the font the
  // system supplies.
  EXPECT_GT(latin, 10);
  EXPECT_GT(chinese, 20);
  RECT calc{0, 0, 1, 1};
  // DT_CALCRECT draws nothing and grows the rectangle to fit the text, which is why it can start
  // at 1 x 1. For two characters, a width of 16 asks for at least 8 pixels each.
  font->DrawTextW(nullptr, L"\x4E2D\x6587", -1, &calc, DT_CALCRECT, 0);
  RecordProperty("chinese_extent", std::to_string(calc.right) + "x" + std::to_string(calc.bottom));
  EXPECT_GE(calc.right, 16);
  EXPECT_GE(calc.bottom, 10);
  // Called for its drawing only: it leaves the mixed text in the target for the picture saved
  // next.
  inked(L"\x4E2D\x6587 Ab");
  D3DXSaveSurfaceToFileA(RK_TEST_ARTIFACTS "engine2d_d3dx_font.png", D3DXIFF_PNG, t.rt.p, nullptr, nullptr);
}

TEST_F(D3dEarly, Dxt5LayeredWindowsAndHotKeys) {
  Device& d = *device_;
  Window& w = *window_;
  ASSERT_TRUE(d.dev);
  Com<IDirect3DTexture9> dxt5;
  const HRESULT hr = D3DXCreateTexture(d.dev.p, 64, 64, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &dxt5);
  RecordProperty("dxt5", SUCCEEDED(hr) ? "yes" : "no");
  EXPECT_EQ(hr, D3D_OK);

  Window layered(WS_EX_LAYERED);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 320;
  // A positive height makes the DIB bottom-up. The pixels are never written, since only the
  // success of the update is checked.
  bi.bmiHeader.biHeight = 240;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  POINT dst{10, 10}, src{0, 0};
  SIZE size{320, 240};
  // Constant alpha 255 leaves the blending to each pixel's own alpha.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  const BOOL ok = UpdateLayeredWindow(layered.hwnd, screen, &dst, &size, mem, &src, 0, &blend, ULW_ALPHA);
  RecordProperty("update_layered_window", ok ? "yes" : "no");
  EXPECT_TRUE(ok);
  // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);

  const ATOM atom = GlobalAddAtomA("RkD3dProbe+1");
  // Global string atoms lie in 0xC000 to 0xFFFF, while an application's hot key ids must stay
  // below 0xC000. Adding 0x4000 and keeping 16 bits maps them to 0 to 0x3FFF, for example 0xC012
  // to 0x0012.
  const int id = (atom + 0x4000) & 0xFFFF;
  const BOOL hot = RegisterHotKey(w.hwnd, id, MOD_CONTROL | MOD_ALT, 'K');
  RecordProperty("register_hot_key", hot ? "yes" : "no");
  EXPECT_TRUE(hot);
  // A hot key is system-wide, so it is given back at once, with the same window and id it was
  // registered under.
  if (hot) UnregisterHotKey(w.hwnd, id);
  GlobalDeleteAtom(atom);
}

}  // namespace

// The exported class library of LumoGameEngine.dll for game modules built with the same toolchain
// (i686 mingw-w64 g++): the engine bound to a host window, layers, images, fonts, render-to-image,
// dialogs, message boxes and buttons. Virtual operations are declared in slot order.
//
// Host contract: every call runs on the host's user-interface thread; handlers and callbacks must
// not throw (each module has its own runtime); handlers may destroy layers, also the one called.
// Layers do not own their sub-layers: whoever creates a layer deletes it, before its engine.
// Engines, layers, images, renders and widgets are not copyable.
#pragma once
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

#include <vector>

#include "engine2d/include/LumoExports.h"
#include "engine2d/include/LumoGeometry.h"

#ifdef LUMO_BUILDING_ENGINE
#define LUMO_CLASS __declspec(dllexport)
#else
#define LUMO_CLASS __declspec(dllimport)
#endif

class Lumo;
class iLumoLayer;
class LumoLayer;
class LumoFont;
class LumoRadio;
class LumoNode;        // the engine's own node of a layer
class LumoEngineImpl;  // the engine's window, device and caches
class LumoImageImpl;

// Notification messages between layers (SendMessageA / OnMessage).
enum LumoLayerMessage : UINT {
  LUMO_MSG_MOUSEMOVE = 0x200, LUMO_MSG_LBUTTONDOWN = 0x201, LUMO_MSG_LBUTTONUP = 0x202,
  LUMO_MSG_RBUTTONDOWN = 0x204, LUMO_MSG_RBUTTONUP = 0x205,
  LUMO_MSG_CLICKED = 0x401,        // button, check box, radio -> parent: keys, POINTS
  LUMO_MSG_SIZECHANGED = 0x402,    // layer -> each sub-layer: old width, old height
  LUMO_MSG_THUMBDRAGEND = 0x500, LUMO_MSG_HSCROLLED = 0x501, LUMO_MSG_VSCROLLED = 0x502,
  LUMO_MSG_HTHUMBDRAG = 0x503, LUMO_MSG_VTHUMBDRAG = 0x504, LUMO_MSG_COLUMNRESIZED = 0x505,
  LUMO_MSG_COLUMNCLICKED = 0x506, LUMO_MSG_ROWDBLCLICKED = 0x507, LUMO_MSG_HITPRESSED = 0x509,
  LUMO_MSG_MENUCHOSEN = 0x50A, LUMO_MSG_TEXTCHANGED = 0x50B,
  LUMO_MSG_BOXANSWERED = 0x50C,    // message box -> owner: 0 Ok, 1 Cancel, 2 Yes, 3 No, 4 close
  LUMO_MSG_LISTRIGHTCLICK = 0x1408, LUMO_MSG_EDITENTER = 0x141C, LUMO_MSG_SCROLLTIPMOVED = 0x141F,
  LUMO_MSG_EDITORRETURN = 0x1420, LUMO_MSG_DROPLIST = 0x1421, LUMO_MSG_LISTLEFTCLICK = 0x1422
};

// Which point of the image lands on the computed position (values outside 1..8 act as 0).
enum PtAnchorType {
  PtTopLeft = 0, PtTopCentre, PtTopRight, PtMiddleLeft, PtCentre, PtMiddleRight, PtBottomLeft, PtBottomCentre,
  PtBottomRight
};

enum LumoImageFrom { LumoImageNone = 0, LumoImageBlank = 1, LumoImageFile = 2 };

// Button states, also the frame drawn.
enum DXBT_STATE { DXBT_NORMAL = 0, DXBT_PRESSED = 1, DXBT_HOVER = 2, DXBT_RELEASED = 3, DXBT_DISABLED = 4 };
// 0: five frames across; any other value: five frames down.
enum DXBT_IMAGE_SORT { DXBT_ACROSS = 0, DXBT_DOWN = 1 };

enum MessageButton { MsgBtOk = 1, MsgBtCancel = 2, MsgBtYesNo = 3 };
enum MessageIcon { MsgIconNone = 0, MsgIconInformation = 1, MsgIconQuestion = 2 };

typedef void (*LumoMouseCallback)(iLumoLayer* layer, UINT keys, POINTS point);
typedef void (*LumoTouchMoveCallback)(iLumoLayer* layer, UINT keys, SIZE delta);

class LUMO_CLASS iLumoImage {
 public:
  virtual IDirect3DTexture9* GetTexture() = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual int GetFrameWidth() const = 0;
  virtual int GetFrameHeight() const = 0;
  virtual UINT GetFrames() const = 0;
  virtual UINT GetFrameX(UINT n) const = 0;
  virtual UINT GetFrameY(UINT n) const = 0;
  virtual RECT GetFrameRect(UINT n) const = 0;
  virtual SIZE GetFrameSize() const = 0;
  virtual void FlushIntoMemCopy() = 0;
  virtual HRESULT SaveToFile(const char* path, D3DXIMAGE_FILEFORMAT format) = 0;
  virtual ~iLumoImage();
};

// A texture of the engine: from an image file (or the game-data store when the file cannot be
// used), or blank (a render target). Construction never throws: a failed load has origin 0 and
// no texture. An image must be deleted before its engine.
class LUMO_CLASS LumoImage : public iLumoImage {
 public:
  LumoImage(Lumo& engine, const char* path, UINT framesAcross, UINT framesDown);
  LumoImage(Lumo& engine, UINT width, UINT height);
  ~LumoImage() override;
  LumoImage(const LumoImage&) = delete;
  LumoImage& operator=(const LumoImage&) = delete;

  IDirect3DTexture9* GetTexture() override;
  int GetWidth() const override;
  int GetHeight() const override;
  int GetFrameWidth() const override;
  int GetFrameHeight() const override;
  UINT GetFrames() const override;
  UINT GetFrameX(UINT n) const override;
  UINT GetFrameY(UINT n) const override;
  RECT GetFrameRect(UINT n) const override;
  SIZE GetFrameSize() const override;
  void FlushIntoMemCopy() override;
  HRESULT SaveToFile(const char* path, D3DXIMAGE_FILEFORMAT format) override;
  UINT XFrame() const;
  UINT YFrame() const;
  LumoImageFrom GetImageFrom() const;

  LumoImageImpl* impl() const { return impl_; }

 private:
  LumoImageImpl* impl_;
};

// A font of the engine's font cache (made by Lumo::GetFont, kept until the engine goes).
class LUMO_CLASS LumoFont {
 public:
  ID3DXFont* GetD3DXFont() const;  // null while the device is lost or when creation failed
  int GetHeight() const;
  UINT GetWeight() const;
  void* handle() const { return font_; }  // the engine's font object

 private:
  friend class LumoEngineImpl;
  LumoFont() = default;
  ~LumoFont() = default;
  LumoFont(const LumoFont&) = delete;
  LumoFont& operator=(const LumoFont&) = delete;
  void* font_ = nullptr;
};

// Drawing into a blank image; the result is kept in memory and survives a device loss.
class LUMO_CLASS LumoRender {
 public:
  explicit LumoRender(Lumo& engine);
  ~LumoRender();
  LumoRender(const LumoRender&) = delete;
  LumoRender& operator=(const LumoRender&) = delete;

  bool BeginRender(iLumoImage& image);
  void EndRender();
  void Clear(const DWORD& colour, const CRect* area);
  HRESULT DrawTextA(const LumoFont& font, const char* text, int count, RECT* rect, UINT format, DWORD colour);
  HRESULT DrawImage(iLumoImage& image, const CPoint& pos, const CRect* src);

  void OnLostDevice();
  void OnResetDevice();

 private:
  friend class LumoEngineImpl;
  Lumo* engine_;
  ID3DXSprite* sprite_ = nullptr;
  iLumoImage* target_ = nullptr;
  IDirect3DSurface9* surface_ = nullptr;
  bool rendering_ = false;
  IDirect3DSurface9* previous_ = nullptr;
};

// The engine bound to one host window: a "LumoDRAW" child window over rect (host client
// coordinates), a Direct3D 9 device, the layer tree and the caches.
class LUMO_CLASS Lumo {
 public:
  // Layered or plain from <host folder>\<exe name>\cfg.ini, section "tovra" (default layered).
  Lumo(HINSTANCE instance, HWND host, const CRect& rect, const char* title);
  Lumo(HINSTANCE instance, HWND host, const CRect& rect, const char* title, bool layered);
  ~Lumo();
  Lumo(const Lumo&) = delete;
  Lumo& operator=(const Lumo&) = delete;

  bool MachWND(HWND hwnd);
  HWND GetWnd();
  HWND GetParentWnd();
  IDirect3DDevice9* GetDevice();
  CRect GetBackRect() const;
  iLumoLayer* GetBackLayer();
  BOOL IsSubLayer(iLumoLayer* layer);
  bool IsDeviceLost() const;
  void StopDrawing();
  void ResumeDrawing();
  UINT GetVideoCardAviableMem();
  static UINT GetVideoCardAllMem();
  void SnapShot(const char* path);
  void ResetWndRect(const CRect& hostRect, const CRect& engineRect);

  void FakeCurHitCaption();
  void MoveParentWnd(const CSize& delta);
  void MoveParentWnd(const CPoint& pos);

  HRESULT CreateFontA(int height, UINT width, UINT weight, int italic, const char* face, ID3DXFont** out);
  HRESULT CreateTexture(UINT width, UINT height, IDirect3DTexture9** out);
  LumoFont* GetFont(int height, UINT width, UINT weight, int italic, const char* face);
  iLumoImage* GetImage(const char* path, UINT framesAcross, UINT framesDown);

  // The engine-level layer list (nothing in the library fills it).
  int GetLayerIndex(const iLumoLayer* layer);
  void MoveLayertoTop(iLumoLayer* layer);
  void MoveLayertoBottom(iLumoLayer* layer);
  void MoveLayerFront(iLumoLayer* layer);
  void MoveLayerBack(iLumoLayer* layer);

  HRESULT SetFocusLayer(iLumoLayer* layer);
  iLumoLayer* GetFocusLayer();
  void SetLockLayer(iLumoLayer* layer);
  void CancelLockLayer(iLumoLayer* layer);
  iLumoLayer* GetLockLayer();
  bool RegistHotKey(iLumoLayer* layer, int id, WORD key);
  bool UnRegistHotKey(iLumoLayer* layer, int id);
  HRESULT SetTimer(iLumoLayer* layer, UINT id, int count, UINT elapse);
  HRESULT KillTimer(iLumoLayer* layer, UINT id);

  LumoEngineImpl* impl() const { return impl_; }

 private:
  friend class LumoEngineImpl;
  LumoEngineImpl* impl_;
};

struct LumoBoxPart {
  iLumoImage* image;
  UINT frame;
};
// Nine-grid box: parts in grid order (top-left, top, top-right, left, centre, right, bottom-left,
// bottom, bottom-right), the box and the rectangle the centre image fills.
struct _tagImageBoxdef9 {
  LumoBoxPart parts[9];
  RECT box;
  RECT centre;
};

// The layer tree node. Coordinates are relative to the parent; a new sub-layer is index 0 (drawn
// last, hit first).
class LUMO_CLASS iLumoLayer {
 public:
  iLumoLayer(Lumo* engine, const CRect& rect, D3DXCOLOR colour, iLumoLayer* parent = nullptr);
  iLumoLayer(iLumoLayer* parent, const CRect& rect, D3DXCOLOR colour);
  iLumoLayer(const iLumoLayer&) = delete;
  iLumoLayer& operator=(const iLumoLayer&) = delete;

  virtual ~iLumoLayer();
  virtual HRESULT SetTransform(D3DXMATRIX* m);
  virtual bool GetTransform(D3DXMATRIX& out);
  virtual HRESULT DrawImage(iLumoImage* image, UINT frame, float fx, float fy, PtAnchorType anchor, BYTE alpha);
  virtual HRESULT DrawImage(iLumoImage* image, float fx, float fy, PtAnchorType anchor, BYTE alpha);
  virtual HRESULT DrawImage(iLumoImage* image, const CRect& dst, SIZE* tile, BYTE alpha);
  virtual HRESULT DrawImage(iLumoImage* image, UINT frame, const CRect& dst, SIZE* tile, BYTE alpha);
  virtual HRESULT DrawImage(iLumoImage* image, POINT pos, SIZE* part, BYTE alpha);
  virtual HRESULT DrawImage(iLumoImage* image, UINT frame, POINT pos, SIZE* part, BYTE alpha);
  virtual HRESULT DrawImage(iLumoImage* image, const CPoint& pos, const CRect& src, BYTE alpha);
  virtual HRESULT DrawImage(iLumoImage* image, UINT frame, int unused, const CPoint& pos, const CRect& src,
                            BYTE alpha);
  virtual HRESULT DrawImageBox(_tagImageBoxdef9 box, BYTE alpha);
  virtual HRESULT StretchImage(iLumoImage* image, const CRect& dst, const CRect& src, BYTE alpha);
  virtual HRESULT DrawTextA(LumoFont* font, const char* text, int count, RECT* rect, DWORD format, D3DCOLOR colour);
  virtual BOOL PointIn(POINT pt, iLumoLayer*& hit, POINTS* local);
  virtual void GetRect(RECT& out);
  virtual void SetRectNU(const CRect& rect);
  virtual void SetSizeNU(const CSize& size);
  virtual void SetPosNU(const CPoint& pos);
  virtual iLumoLayer* GetParentLayer();
  virtual std::vector<iLumoLayer*> GetSUbLayer();
  virtual const char* GetTypeName();
  virtual HRESULT SetTimer(UINT id, int count, UINT elapse);
  virtual HRESULT KillTimer(UINT id);
  virtual void UpdateLayer(const CRect* area);
  virtual void SetVisible(int visible, int redraw);
  virtual int GetVisible();
  virtual bool IsVisible();
  virtual void Enable(int enable);
  virtual int IsEnable();
  virtual void SetPos(POINT pos);
  virtual void OffsetRootOffset(const CSize& delta);
  virtual void ReAdjustSize(int dw, int dh);
  virtual BOOL IsSubLayer(iLumoLayer* layer);
  virtual int MoveSubLayerToTop(iLumoLayer* layer);
  virtual int MoveSubLayerTo(iLumoLayer* layer, UINT index);
  virtual void SwapSubLayer(iLumoLayer* a, iLumoLayer* b);
  virtual int GetSubLayerIndex(iLumoLayer* layer);
  virtual iLumoLayer* GetSpecSublayer(UINT index);
  virtual BOOL SetFocus();
  virtual BOOL IsFocusLayer();
  virtual void DoDrawing(IDirect3DDevice9* device, ID3DXSprite* sprite, const CRect& clip, const CRect* parentClip,
                         const D3DXMATRIX* parentMatrix);
  virtual void SetTopLock();
  virtual void CancelTopLock();
  virtual void SendMessageA(iLumoLayer* target, UINT msg, WPARAM w, LPARAM l);
  virtual void OnDraw();
  virtual void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l);
  virtual void OnLostFocus(iLumoLayer* taker);
  virtual void OnFocus();
  virtual void OnLeftClick(UINT keys, POINTS local);
  virtual void OnRightClick(UINT keys, POINTS local);
  virtual void OnLMouseDblClick(UINT keys, POINTS local);
  virtual void OnWheel(UINT keys, short delta, POINTS client);
  virtual void OnHWheel(UINT keys, short delta, POINTS client);
  virtual void OnMouseMove(UINT keys, POINTS local);
  virtual void OnMouseLeave(UINT keys, POINTS local);
  virtual void OnLMouseDown(UINT keys, POINTS local);
  virtual void OnRMouseDown(UINT keys, POINTS local);
  virtual void OnLMouseUp(UINT keys, POINTS local);
  virtual void OnRMouseUP(UINT keys, POINTS local);
  virtual void OnChar(WPARAM w, LPARAM l);
  virtual void OnKeyDown(WPARAM w, LPARAM l);
  virtual void OnKeyUP(WPARAM w, LPARAM l);
  virtual void OnTouchMov(UINT keys, SIZE delta);
  virtual void OnTouchEnd(UINT keys, SIZE delta);
  virtual void OnCopyData(WPARAM w, LPARAM l);
  virtual void OnHotKey(int id);
  virtual void OnTimer(UINT id, UINT count);
  virtual void OnSetVisible(int visible, int redraw);
  virtual void OnLostLock();
  virtual void OnSizeChangedNU(int oldW, int oldH, int newW, int newH);

  Lumo* GetMainPresent() const { return engine_; }
  CPoint GetRootOffset() const;
  HRESULT DrawImageToParl(iLumoImage* image, const CPoint* corners, const CRect& src, BYTE alpha);
  HRESULT DrawImageRotatedBy(iLumoImage* image, const CPoint& pos, const CPoint& centre, float degrees,
                             const CSize& shift, BYTE alpha);
  HRESULT DrawImageRotatedBy(iLumoImage* image, UINT frame, const CPoint& pos, const CPoint& centre, float degrees,
                             const CSize& shift, BYTE alpha);
  HRESULT DrawImageRotatedBy(iLumoImage* image, const CRect& dst, const CPoint& centre, float degrees,
                             const CSize& shift, BYTE alpha);
  HRESULT DrawImageRotatedBy(iLumoImage* image, UINT frame, const CRect& dst, const CPoint& centre, float degrees,
                             const CSize& shift, BYTE alpha);

  LumoNode* node() const { return node_; }

 protected:
  struct NodeTag {};
  // For derived classes that make their own node (widgets) and then call AttachNode.
  iLumoLayer(NodeTag, Lumo* engine);
  void AttachNode(LumoNode* node);
  void CalcParentMatrix(D3DXMATRIX& m);
  void CalcTransRect(const CRect& in, CRect& out, const D3DXMATRIX* m);
  void CalcParentClipRect(CRect& out);
  void TransformPoint(const CPoint& in, CPoint& out, const D3DXMATRIX* m);

 private:
  friend class LumoEngineImpl;
  Lumo* engine_;
  LumoNode* node_ = nullptr;
};

// The concrete layer every widget derives from: visibility, enabling, primitives, timers, mouse
// callbacks and the message boxes it pops.
class LUMO_CLASS LumoLayer : public iLumoLayer {
 public:
  LumoLayer(Lumo* engine, const CRect& rect, D3DXCOLOR colour, iLumoLayer* parent = nullptr);
  LumoLayer(iLumoLayer* parent, const CRect& rect, D3DXCOLOR colour);
  ~LumoLayer() override;

  virtual HRESULT DrawTextWide(LumoFont* font, const wchar_t* text, int count, RECT* rect, DWORD format,
                               D3DCOLOR colour);
  virtual void SetOnMouseDown(LumoMouseCallback callback);
  virtual void SetTouchMove(LumoTouchMoveCallback callback);
  virtual void SetTouchEnd(LumoMouseCallback callback);
  virtual void SetOnMouseMove(LumoMouseCallback callback);
  virtual void SetOnMouseLeave(LumoMouseCallback callback);
  virtual void OnSizeChanged(int dw, int dh);
  virtual void OnMsgBoxBtOk(int id);
  virtual void OnMsgBoxBtCancel(int id);
  virtual void OnMsgBoxBtYes(int id);
  virtual void OnMsgBoxBtNo(int id);
  virtual void OnMsgBoxBtClose(int id);

  // The id of the shown box (id < 0: the next automatic id, -1, -2, ...), 0 when nothing is shown
  // (invisible layer, id 0, an id in use, or a widget layer that cannot own boxes).
  int PopMsgBox(const char* text, int buttons, int icon, int id);
  // ids null: the first box; else each named box.
  void CancelMsgBox(const int* ids, int count);

 protected:
  LumoLayer(NodeTag tag, Lumo* engine) : iLumoLayer(tag, engine) {}
};

// A layer the user drags with the mouse; it stops at the engine area's edges.
class LUMO_CLASS MoveableLayer : public LumoLayer {
 public:
  MoveableLayer(Lumo* engine, CRect rect, D3DXCOLOR colour, iLumoLayer* parent);
  MoveableLayer(iLumoLayer* parent, const CRect& rect, D3DXCOLOR colour);

 protected:
  MoveableLayer(NodeTag tag, Lumo* engine) : LumoLayer(tag, engine) {}
};

// An image or a text label that shows a hand cursor and tells its parent of a press (0x509).
class LUMO_CLASS LumoMouseHitableLayer : public LumoLayer {
 public:
  LumoMouseHitableLayer(Lumo* engine, const CPoint& pos, iLumoLayer* parent, const char* imagePath);
  LumoMouseHitableLayer(iLumoLayer* parent, const CPoint& pos, const char* imagePath);
  LumoMouseHitableLayer(iLumoLayer* parent, const CPoint& pos, LumoFont* font, const char* text, const D3DXCOLOR& ink,
                        const D3DXCOLOR& back);
  ~LumoMouseHitableLayer() override;
  void OnDraw() override;
  void OnMouseMove(UINT keys, POINTS local) override;
  void OnMouseLeave(UINT keys, POINTS local) override;
  void OnLMouseDown(UINT keys, POINTS local) override;
  static CSize CalcTxtSize(iLumoLayer* layer, const char* text, LumoFont* font);

 private:
  void LoadPicture(const char* path);
  LumoImage* image_ = nullptr;  // owned
  LumoFont* font_ = nullptr;
  char* text_ = nullptr;        // owned copy
  D3DXCOLOR ink_;
  int reserved_ = 0;
};

// A pool of sound players of one's own (the C functions SoundService* work on the library's pool).
class LUMO_CLASS SoundPlayService {
 public:
  SoundPlayService();
  ~SoundPlayService();
  SoundPlayService(const SoundPlayService&) = delete;
  SoundPlayService& operator=(const SoundPlayService&) = delete;
  int Play(const char* path, bool loop);
  int Play(HINSTANCE module, UINT id, const char* type, SoundFormat format, bool loop);
  int Play(HINSTANCE module, const char* name, const char* type, SoundFormat format, bool loop);
  void StopAll();
  void StopOne(int index);
  void KeepAllSilent(bool silent);

 private:
  void* impl_;
};

// A draggable panel with a nine-grid background (3x3 frames) and four animations.
class LUMO_CLASS LumoDialog2 : public MoveableLayer {
 public:
  // background null: <host folder>\TovraGameUIEngine\Texture\DlgBg.png.
  LumoDialog2(iLumoLayer* parent, const CRect& rect, const char* background);
  ~LumoDialog2() override;

  virtual void ShowToCenterFromTop();
  virtual void HideToTop();
  virtual void PopFromCenter();
  virtual void Shrink();
  virtual void OnPoped();
  virtual void OnShrinked();

 protected:
  LumoDialog2(NodeTag tag, Lumo* engine) : MoveableLayer(tag, engine) {}
};

// The 470x170 message box of an owner layer; it locks the input while it waits and reports the
// answer to its owner with 0x50C. Owners normally use LumoLayer::PopMsgBox instead.
class LUMO_CLASS LumoMessageBox : public LumoDialog2 {
 public:
  explicit LumoMessageBox(LumoLayer* owner);
  ~LumoMessageBox() override;
  void ShowMessage(const char* text, MessageButton buttons, MessageIcon icon);
  void CancelShow();
  static CRect GetBoxRect(LumoLayer* owner);
};

// An image button with five state frames and an optional centred caption of up to 31 bytes.
class LUMO_CLASS LumoButton : public LumoLayer {
 public:
  LumoButton(Lumo* engine, RECT rect, D3DXCOLOR colour, iLumoLayer* parent, const char* path, DXBT_IMAGE_SORT sort);
  LumoButton(Lumo* engine, RECT rect, D3DXCOLOR colour, iLumoLayer* parent, LumoImage* image);
  LumoButton(Lumo* engine, POINT pt, D3DXCOLOR colour, iLumoLayer* parent, const char* path, DXBT_IMAGE_SORT sort);
  LumoButton(Lumo* engine, POINT pt, D3DXCOLOR colour, iLumoLayer* parent, LumoImage* image);
  LumoButton(iLumoLayer* parent, const CPoint& pt, D3DXCOLOR colour, const char* path, DXBT_IMAGE_SORT sort);
  LumoButton(iLumoLayer* parent, const CPoint& pt, D3DXCOLOR colour, iLumoImage* image);
  ~LumoButton() override;

  virtual void EnableWindows(bool enable);
  virtual BOOL IsWindowEnabled();

  static CRect CalcRect(const CPoint& pt, iLumoImage* image);
  void SetText(const char* text);
  void SetTextColor(D3DXCOLOR colour);
  bool SetBg(const char* path);
  DXBT_STATE GetState() const;

 protected:
  friend class LumoButtonNode;
  virtual void OnMouse(DXBT_STATE state, UINT keys, POINTS point);

 private:
  void Build(Lumo* engine, iLumoLayer* parent, const RECT* rect, POINT pt, D3DXCOLOR colour, iLumoImage* image);
  iLumoImage* image_ = nullptr;
};

class LUMO_CLASS LumoCheckBox : public LumoLayer {
 public:
  // Null paths take checked.png / unchecked.png of the texture folder as vertical strips.
  LumoCheckBox(iLumoLayer* parent, const CRect& rect, const char* caption, const char* checkedPath,
               const char* uncheckedPath, bool checkedAcross, bool uncheckedAcross);
  ~LumoCheckBox() override;
  const char* GetTypeName() override;
  virtual int GetChecked();
  virtual void SetCheck(int checked);
  virtual void EnableWindow(bool enable);
};

// Host-implemented: hears every change of a radio's checked value.
class RadioCheckCallbacker {
 public:
  virtual ~RadioCheckCallbacker() {}
  virtual void OnRadioCheck(LumoRadio* radio) = 0;
};

class LUMO_CLASS LumoRadio : public LumoLayer {
 public:
  LumoRadio(Lumo* engine, RECT rect, const char* caption, unsigned group, iLumoLayer* parent);
  ~LumoRadio() override;
  const char* GetTypeName() override;
  virtual int GetChecked();
  virtual void SetCheck(int checked);
  void SetBg(const char* selectedPath, DXBT_IMAGE_SORT selectedSort, const char* unselectedPath,
             DXBT_IMAGE_SORT unselectedSort);
  void RegistCheckCallbacker(RadioCheckCallbacker* callback);
  unsigned GetGroup() const;

 private:
  friend class LumoRadioNode;
  RadioCheckCallbacker* callback_ = nullptr;
};
#include "engine2d/include/LumoListWidgets.h"  // menus, scroll bars, combo boxes, list window, progress bars
#include "engine2d/include/LumoTextViews.h"  // text editor and text show

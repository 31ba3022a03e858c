/*
 * Lists cameras, binds one as a capture filter and shows its preview inside a caller's window. The
 * calls build on each other: Enumerate fills the monikers, Bind picks one by its position in that
 * list, RenderPreview builds the graph around the bound filter, and Run starts it. DropGraph takes
 * down the graph but keeps the filter, so a preview can be rendered again without a new Bind.
 * Failing COM steps go through Fail, which keeps their name and code in lastError_.
 */
#include "shared/win/DirectShowCamera.h"

#include <dshow.h>
#include <ocidl.h>
#include <olectl.h>

#include <cstdio>

#include "shared/TextCodec.h"

namespace rk::win {
namespace {

// More devices than any machine has: a broken enumerator that never ends stops here.
constexpr std::size_t kMaxDevices = 64;

// Releases one reference and clears the pointer, so a second Drop of the same member does nothing.
template <typename T>
void Drop(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Reads the name from the moniker's property bag without creating the device's filter. The result
// is empty if the bag or a string value can't be had, so the device still keeps its place in the
// list.
std::wstring FriendlyName(IMoniker* m) {
  std::wstring name;
  IPropertyBag* bag = nullptr;
  if (SUCCEEDED(m->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag))) && bag) {
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(bag->Read(L"FriendlyName", &v, nullptr)) && v.vt == VT_BSTR && v.bstrVal)
      name.assign(v.bstrVal, SysStringLen(v.bstrVal));
    VariantClear(&v);
    bag->Release();
  }
  return name;
}

}  // namespace

DirectShowCamera::DirectShowCamera() : DirectShowCamera(CLSID_VideoInputDeviceCategory) {}

DirectShowCamera::DirectShowCamera(const GUID& category) : category_(category) {
  // S_FALSE, for a thread already initialised, also counts as success and needs its
  // CoUninitialize. RPC_E_CHANGED_MODE is a failure and must not be balanced by one.
  comInit_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

// Interfaces are released before CoUninitialize, which may unload the libraries that implement
// them.
DirectShowCamera::~DirectShowCamera() {
  DropGraph();
  Drop(filter_);
  DropMonikers();
  Drop(devices_);
  if (comInit_) CoUninitialize();
}

// Always returns false, so that callers can record a failure and return in one statement. A later
// success leaves the text as it is.
bool DirectShowCamera::Fail(const char* step, long hr) {
  char text[96];
  std::snprintf(text, sizeof text, "%s 0x%08lX", step, static_cast<unsigned long>(hr));
  lastError_ = text;
  return false;
}

void DirectShowCamera::DropMonikers() {
  for (IMoniker*& m : monikers_) Drop(m);
  monikers_.clear();
  names_.clear();
}

std::vector<std::string> DirectShowCamera::Enumerate() {
  DropMonikers();
  std::vector<std::string> out;
  if (!devices_) {
    const HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                        reinterpret_cast<void**>(&devices_));
    if (FAILED(hr) || !devices_) {
      devices_ = nullptr;
      Fail("SystemDeviceEnum", hr);
      return out;
    }
  }
  IEnumMoniker* list = nullptr;
  // S_FALSE (an empty category) comes with no enumerator at all.
  const HRESULT hr = devices_->CreateClassEnumerator(category_, &list, 0);
  if (hr != S_OK || !list) {
    if (list) list->Release();
    if (FAILED(hr)) Fail("CreateClassEnumerator", hr);
    return out;
  }
  IMoniker* m = nullptr;
  // Next hands over a reference with each moniker; the list keeps it until DropMonikers.
  while (monikers_.size() < kMaxDevices && list->Next(1, &m, nullptr) == S_OK && m) {
    monikers_.push_back(m);
    names_.push_back(FriendlyName(m));
    const std::wstring& w = names_.back();
    out.push_back(Utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(w.data()), w.size())));
    m = nullptr;
  }
  list->Release();
  return out;
}

// The position refers to the latest Enumerate. The old filter is released even if the new position
// is out of range, which returns false without touching lastError_.
bool DirectShowCamera::Bind(std::int32_t position) {
  DropGraph();
  Drop(filter_);
  filterName_.clear();
  if (position < 0 || std::size_t(position) >= monikers_.size()) return false;
  IMoniker* m = monikers_[std::size_t(position)];
  const HRESULT hr = m->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter_));
  if (FAILED(hr) || !filter_) {
    filter_ = nullptr;
    return Fail("BindToObject", hr);
  }
  filterName_ = names_[std::size_t(position)];
  return true;
}

bool DirectShowCamera::RenderPreview(void* window) {
  DropGraph();
  if (!filter_) return Fail("RenderPreview without a camera", E_POINTER);
  // Without an owner the renderer would open a window of its own.
  if (!window || !IsWindow(static_cast<HWND>(window))) return Fail("RenderPreview without a window", E_INVALIDARG);
  IBaseFilter* renderer = nullptr;
  IVMRFilterConfig* config = nullptr;
  const char* step = "FilterGraph";
  // Each step runs only while hr is a success, and step names the current group of calls, so a
  // failure falls through to the common cleanup with its name and code.
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&graph_));
  if (SUCCEEDED(hr)) {
    step = "CaptureGraphBuilder2";
    hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                          reinterpret_cast<void**>(&builder_));
  }
  if (SUCCEEDED(hr)) hr = builder_->SetFiltergraph(graph_);
  if (SUCCEEDED(hr)) {
    step = "AddFilter";
    hr = graph_->AddFilter(filter_, filterName_.empty() ? L"Camera" : filterName_.c_str());
  }
  if (SUCCEEDED(hr)) {
    step = "VideoMixingRenderer";
    hr = CoCreateInstance(CLSID_VideoMixingRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                          reinterpret_cast<void**>(&renderer));
  }
  // The rendering mode is set before the renderer's pins connect.
  if (SUCCEEDED(hr)) hr = renderer->QueryInterface(IID_IVMRFilterConfig, reinterpret_cast<void**>(&config));
  if (SUCCEEDED(hr)) {
    step = "SetRenderingMode";
    hr = config->SetRenderingMode(VMRMode_Windowed);
  }
  if (SUCCEEDED(hr)) hr = graph_->AddFilter(renderer, L"Video Renderer");
  if (SUCCEEDED(hr)) {
    step = "RenderStream";
    hr = builder_->RenderStream(&PIN_CATEGORY_PREVIEW, nullptr, filter_, nullptr, renderer);
  }
  if (SUCCEEDED(hr)) {
    step = "IVideoWindow";
    hr = renderer->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&video_));
  }
  if (SUCCEEDED(hr)) {
    const HWND owner = static_cast<HWND>(window);
    RECT rc = {};
    GetClientRect(owner, &rc);
    step = "put_Owner";
    hr = video_->put_Owner(reinterpret_cast<OAHWND>(owner));
    // As a child window the video is clipped to its owner and positioned in its client
    // coordinates, so 0, 0 is the client area's corner.
    if (SUCCEEDED(hr)) hr = video_->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    if (SUCCEEDED(hr)) hr = video_->SetWindowPosition(0, 0, rc.right - rc.left, rc.bottom - rc.top);
    if (SUCCEEDED(hr)) hr = video_->put_Visible(OATRUE);
  }
  if (SUCCEEDED(hr)) {
    step = "IMediaControl";
    hr = graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_));
  }
  Drop(config);
  Drop(renderer);
  if (FAILED(hr)) {
    Fail(step, hr);
    DropGraph();
    return false;
  }
  return true;
}

bool DirectShowCamera::Run() {
  if (!control_) return Fail("Run without a graph", E_POINTER);
  const HRESULT hr = control_->Run();
  return SUCCEEDED(hr) ? true : Fail("Run", hr);
}

void DirectShowCamera::Stop() { DropGraph(); }

// The graph is stopped first, and the video window is hidden and detached from its owner while
// video_ can still reach it. Null members are skipped, so a graph half built by RenderPreview is
// taken down the same way.
void DirectShowCamera::DropGraph() {
  if (control_) control_->Stop();
  if (video_) {
    video_->put_Visible(OAFALSE);
    video_->put_Owner(0);
  }
  Drop(video_);
  Drop(control_);
  if (graph_ && filter_) graph_->RemoveFilter(filter_);  // the bound filter stays for the next run
  Drop(builder_);
  Drop(graph_);
}

bool DirectShowCamera::ShowPropertyPages(void* parent) {
  if (!filter_) return false;
  ISpecifyPropertyPages* pages = nullptr;
  HRESULT hr = filter_->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages));
  if (FAILED(hr) || !pages) return Fail("ISpecifyPropertyPages", hr);
  CAUUID ids = {};
  hr = pages->GetPages(&ids);
  pages->Release();
  if (FAILED(hr)) return Fail("GetPages", hr);
  // A filter without pages is not recorded as a failure: false comes back and lastError_ stays.
  if (ids.cElems == 0 || !ids.pElems) {
    CoTaskMemFree(ids.pElems);
    return false;
  }
  IUnknown* object = filter_;
  hr = OleCreatePropertyFrame(static_cast<HWND>(parent), 0, 0, filterName_.c_str(), 1, &object, ids.cElems,
                              ids.pElems, 0, 0, nullptr);
  CoTaskMemFree(ids.pElems);
  return SUCCEEDED(hr) ? true : Fail("OleCreatePropertyFrame", hr);
}

}  // namespace rk::win

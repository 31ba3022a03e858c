/*
 * Runs one camera through a DirectShow graph and keeps just its newest picture. Start builds the
 * graph and Stop takes it apart; Start calls Stop first, and again on a graph failure, so no
 * half-built graph stays. Samples pass from BufferCB to OnSample, which fills latest_ and sets
 * fresh_, and Take copies the picture out and clears fresh_. The grabber's mutex guards its
 * pointer to the owner, the source's mutex guards the picture; a sample takes them in that order,
 * and Stop never holds both.
 */
#include "avcontrol/win/CameraSource.h"

#include <dshow.h>
#include <qedit.h>

#include <cstdio>

#include "avcontrol/TestPattern.h"

namespace rk::av::win {
namespace {

// {C1F400A0-3F08-11D3-9F0B-006008039E37}, {C1F400A4-3F08-11D3-9F0B-006008039E37}
constexpr CLSID kSampleGrabber = {0xC1F400A0, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
constexpr CLSID kNullRenderer = {0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
constexpr int kMaxSide = 4096;

template <typename T>
void Drop(T*& p) {
  // The pointer ends up null, so dropping it a second time does nothing.
  if (p) p->Release();
  p = nullptr;
}

// Moniker number index of the video input category; nullptr when there is none.
IBaseFilter* Device(int index) {
  ICreateDevEnum* devices = nullptr;
  IBaseFilter* filter = nullptr;
  if (index < 0 || FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                           reinterpret_cast<void**>(&devices))))
    return nullptr;
  IEnumMoniker* list = nullptr;
  // An empty category gives S_FALSE and no enumerator, which SUCCEEDED would let through, hence
  // the test for S_OK.
  if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &list, 0) == S_OK && list) {
    IMoniker* m = nullptr;
    // Skip and Next also report running out as S_FALSE. With two cameras, index 2 skips both, Next
    // finds nothing and filter stays null.
    if ((index == 0 || list->Skip(ULONG(index)) == S_OK) && list->Next(1, &m, nullptr) == S_OK && m) {
      m->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter));
      m->Release();
    }
    list->Release();
  }
  devices->Release();
  return filter;
}

}  // namespace

class CameraSource::Grabber final : public ISampleGrabberCB {
 public:
  explicit Grabber(CameraSource& owner) : owner_(&owner) {}
  // Waits for a BufferCB in progress, which holds the same mutex. Afterwards no sample reaches the
  // owner, even if the graph still keeps a reference to this callback.
  void Detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    owner_ = nullptr;
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_ISampleGrabberCB)) {
      *ppv = static_cast<ISampleGrabberCB*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return ULONG(left);
  }
  // SetCallback is given method 1, which selects BufferCB, so this one has nothing to do.
  HRESULT STDMETHODCALLTYPE SampleCB(double, IMediaSample*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE BufferCB(double, BYTE* data, long bytes) override {
    // An exception must not pass into the DirectShow thread that calls here. If OnSample runs out
    // of memory, one picture is lost and the graph runs on.
    try {
      std::lock_guard<std::mutex> lock(mutex_);
      if (owner_ && data && bytes > 0) owner_->OnSample(data, bytes);
    } catch (...) {
    }
    return S_OK;
  }

 private:
  volatile LONG refs_ = 0;
  std::mutex mutex_;  // the owner goes only between two samples
  CameraSource* owner_;
};

bool CameraSource::Start(int index, std::string& why) {
  Stop();
  IBaseFilter* device = Device(index);
  if (!device) {
    why = "no camera " + std::to_string(index);
    return false;
  }
  ICaptureGraphBuilder2* builder = nullptr;
  IBaseFilter *grabberFilter = nullptr, *renderer = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&graph_));
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                          reinterpret_cast<void**>(&builder));
  if (SUCCEEDED(hr)) hr = builder->SetFiltergraph(graph_);
  if (SUCCEEDED(hr)) hr = graph_->AddFilter(device, L"Camera");
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(kSampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                          reinterpret_cast<void**>(&grabberFilter));
  if (SUCCEEDED(hr)) hr = grabberFilter->QueryInterface(IID_ISampleGrabber, reinterpret_cast<void**>(&grabber_));
  // The type has to be set before the filters are connected: RenderStream then looks for a path
  // that ends in RGB32, with converters if needed, and OnSample counts on 4 bytes per pixel.
  if (SUCCEEDED(hr)) {
    AM_MEDIA_TYPE type = {};
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB32;
    type.formattype = FORMAT_VideoInfo;
    hr = grabber_->SetMediaType(&type);
  }
  if (SUCCEEDED(hr)) hr = graph_->AddFilter(grabberFilter, L"Grabber");
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(kNullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&renderer));
  if (SUCCEEDED(hr)) hr = graph_->AddFilter(renderer, L"Null");
  if (SUCCEEDED(hr)) hr = builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, device, grabberFilter, renderer);
  if (SUCCEEDED(hr)) {
    AM_MEDIA_TYPE type = {};
    // The size is known only once the pins are connected. It is stored before the callback is set
    // and the graph runs, so the first OnSample already finds it.
    hr = grabber_->GetConnectedMediaType(&type);
    if (SUCCEEDED(hr)) {
      if (type.formattype == FORMAT_VideoInfo && type.pbFormat && type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
        width_ = info->bmiHeader.biWidth;
        height_ = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
      }
      // The format block and pUnk belong to the caller after a successful GetConnectedMediaType,
      // so they are released even when the format is refused.
      if (type.cbFormat) CoTaskMemFree(type.pbFormat);
      if (type.pUnk) type.pUnk->Release();
      // Any other format leaves both sides at 0 from the Stop above and fails here too. The upper
      // bound limits a picture to 4096 * 4096 * 4 bytes, 64 MiB.
      if (width_ < 1 || height_ < 1 || width_ > kMaxSide || height_ > kMaxSide) hr = VFW_E_INVALIDMEDIATYPE;
    }
  }
  if (SUCCEEDED(hr)) {
    grabber_->SetBufferSamples(FALSE);
    grabber_->SetOneShot(FALSE);
    callback_ = new Grabber(*this);
    callback_->AddRef();
    hr = grabber_->SetCallback(callback_, 1);  // BufferCB
  }
  if (SUCCEEDED(hr)) hr = graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_));
  if (SUCCEEDED(hr)) hr = control_->Run();
  // The graph keeps its own references to the filters added to it, so the local ones go on success
  // and failure alike.
  Drop(builder);
  Drop(grabberFilter);
  Drop(renderer);
  device->Release();
  if (FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", unsigned(hr));
    why = std::string("camera graph failed: ") + code;
    Stop();
    return false;
  }
  return true;
}

void CameraSource::Stop() {
  // The order matters: streaming ends, the grabber lets go of the callback, and Detach waits out a
  // last sample before the size is cleared, because OnSample reads the size before it takes
  // mutex_. That mutex is not held here, since stopping the graph waits for a streaming thread
  // that may itself be waiting for it.
  if (control_) control_->Stop();
  if (grabber_) grabber_->SetCallback(nullptr, 1);
  if (callback_) {
    callback_->Detach();
    Drop(callback_);
  }
  Drop(control_);
  Drop(grabber_);
  Drop(graph_);
  std::lock_guard<std::mutex> lock(mutex_);
  fresh_ = false;
  width_ = height_ = 0;
}

void CameraSource::OnSample(const std::uint8_t* data, long bytes) {
  const std::uint64_t need = std::uint64_t(width_) * std::uint64_t(height_) * 4;
  // A sample shorter than a full picture is skipped, as the loops below would read past its end.
  if (need == 0 || std::uint64_t(bytes) < need) return;
  std::lock_guard<std::mutex> lock(mutex_);
  latest_.resize(kPictureBytes);
  for (int y = 0; y < kPictureHeight; ++y) {
    // For a source 480 high, output row 0 reads source row 479 and output row 239 reads 479 - 478
    // = 1.
    const int sy = height_ - 1 - int(std::int64_t(y) * height_ / kPictureHeight);  // bottom-up source
    const std::uint8_t* row = data + std::size_t(sy) * std::size_t(width_) * 4;
    std::uint8_t* out = latest_.data() + std::size_t(y) * kPictureWidth * 4;
    for (int x = 0; x < kPictureWidth; ++x) {
      // For a source 640 wide, x = 319 reads column 319 * 640 / 320 = 638, so the index stays
      // below the width.
      const std::uint8_t* p = row + std::size_t(std::int64_t(x) * width_ / kPictureWidth) * 4;
      out[x * 4] = p[0];
      out[x * 4 + 1] = p[1];
      out[x * 4 + 2] = p[2];
      out[x * 4 + 3] = 0;
    }
  }
  fresh_ = true;
}

bool CameraSource::Take(std::vector<std::uint8_t>& bgrx) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Without a new picture the caller's vector is left as it was.
  if (!fresh_) return false;
  bgrx = latest_;
  fresh_ = false;
  return true;
}

}  // namespace rk::av::win

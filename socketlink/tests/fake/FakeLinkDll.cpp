// Test libraries that stand where WireLink.dll would: FakeLink.dll hands out links that only count
// their lives (and tells the test through FakeLinkLog; FakeLinkReset starts over), NullLink.dll's factory returns nothing,
// NoExportLink.dll has no factory at all.
#include <cstdio>
#include <string>

#include "shared/WireLinkInf.h"

namespace {

// Belongs to the loaded library and not to a link, so it can still be read after the links it
// describes are gone.
std::string eventLog;
// Number of links made since the last reset; the null-factory build never reads it, hence the
// attribute.
[[maybe_unused]] int made = 0;

// Starts with a count of 0, as the real factory's links do: the caller's AddRef makes it 1 and the
// matching Release frees it. The log therefore shows exactly when the owner let go.
class FakeLink final : public IWireLink {
 public:
  explicit FakeLink(int id) : id_(id) { eventLog += "create " + std::to_string(id_) + ";"; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // Kept in a local because refs_ is gone after delete this.
    ULONG n = --refs_;
    if (n == 0) {
      eventLog += "free " + std::to_string(id_) + ";";
      delete this;
    }
    return n;
  }
  HRESULT STDMETHODCALLTYPE SetEventSink(IUnknown*) override { return S_OK; }
  std::int32_t STDMETHODCALLTYPE GetLinkState() override { return WIRELINK_CLOSED; }
  HRESULT STDMETHODCALLTYPE SetConnectTimeout(std::int32_t) override { return S_OK; }
  std::int32_t STDMETHODCALLTYPE GetQueuedCount() override { return 0; }
  HRESULT STDMETHODCALLTYPE SetOption(std::int32_t, std::int32_t) override { return WIRELINK_E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetOption(std::int32_t, std::int32_t*) override { return WIRELINK_E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Connect(const char*, std::uint16_t) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Listen(std::uint16_t) override { return WIRELINK_E_NOTIMPL; }
  std::int32_t STDMETHODCALLTYPE Send(const void*, std::int32_t) override { return -1; }
  HRESULT STDMETHODCALLTYPE Close(std::int32_t) override { return S_OK; }

 private:
  ~FakeLink() = default;
  int id_;
  ULONG refs_ = 0;
};

}  // namespace

#if defined(FAKE_LINK_COUNTING)
extern "C" IWireLink* WINAPI CreateWireLink() { return new FakeLink(++made); }
// The pointer is good only until the next log entry or reset, so callers copy the text.
extern "C" const char* WINAPI FakeLinkLog() { return eventLog.c_str(); }
// Links still alive keep their ids and would write their "free" into the new log; close them
// first.
extern "C" void WINAPI FakeLinkReset() {
  eventLog.clear();
  made = 0;
}
#elif defined(FAKE_LINK_NULL)
extern "C" IWireLink* WINAPI CreateWireLink() { return nullptr; }
#else
// Gives this library a function under another name, so that it can load while the lookup of
// CreateWireLink fails.
extern "C" int WINAPI SomethingElse() { return made; }
#endif

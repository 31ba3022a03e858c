// Shared pieces of the socket link's Windows tests: a recording event sink and message pumps.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "shared/WireLinkInf.h"

namespace rk::test {

struct LinkEvent {
  char kind;  // 'C' OnConnect, 'R' OnReceive, 'L' OnLinkEvent
  std::int32_t value;
  std::string bytes;
  IWireLink* link;
};

inline bool operator==(const LinkEvent& a, const LinkEvent& b) {
  return a.kind == b.kind && a.value == b.value && a.bytes == b.bytes;
}

class RecordingSink final : public ISocketEventSink {
 public:
  std::vector<LinkEvent> events;
  int depth = 0;
  int deepest = 0;
  LONG refs = 0;
  std::function<void(const LinkEvent&)> inside;  // runs within the callback

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_ISocketEventSink)) {
      *ppv = static_cast<ISocketEventSink*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
  std::int32_t STDMETHODCALLTYPE OnConnect(std::int32_t error, std::int32_t, IWireLink* link) override {
    return Record({'C', error, {}, link});
  }
  std::int32_t STDMETHODCALLTYPE OnReceive(const void* packet, std::int32_t length, IWireLink* link) override {
    return Record({'R', 0, std::string(static_cast<const char*>(packet), static_cast<size_t>(length)), link});
  }
  std::int32_t STDMETHODCALLTYPE OnLinkEvent(IWireLink* link, std::int32_t value) override {
    return Record({'L', value, {}, link});
  }

  size_t Count(char kind) const {
    size_t n = 0;
    for (const auto& e : events) n += e.kind == kind;
    return n;
  }

 private:
  std::int32_t Record(LinkEvent e) {
    ++depth;
    if (depth > deepest) deepest = depth;
    events.push_back(e);
    if (inside) inside(events.back());
    --depth;
    return 0;
  }
};

// Ceiling of every wait for something that is bound to happen: generous, since the tests share a
// busy machine; a wait that succeeds returns as soon as it does.
inline constexpr int kWaitMs = 20000;

// Dispatches this thread's messages one by one until done() holds (checked after every message) or
// the time is up. True when done() held.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = kWaitMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
      continue;
    }
    if (GetTickCount() - start >= timeoutMs) return done();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// Dispatches messages for a while, whatever happens.
inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

}  // namespace rk::test

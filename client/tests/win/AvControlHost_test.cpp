/*
 * Checks that the host puts the control's window inside a given parent, turns the control's
 * dispatch events into IAvControlEvents calls and reports failures as AvError. The first test
 * hands built argument packs straight to ForwardAvEvent; the others construct a host on a real
 * window. Events records what reaches the handler, and the stream tests wait in PumpUntil, which
 * dispatches window messages between looks at that record. The window and the handler must outlive
 * the host, so they are declared before it.
 */
#include "client/win/AvControlHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "avcontrol/TestPattern.h"
#include "shared/AvEngineInf.h"
#include "tests/support/FreePort.h"
#include "tests/support/LogCapture.h"

namespace rk::win {
namespace {

struct Events : IAvControlEvents {
  std::vector<std::string> seen;
  std::vector<std::int16_t> lastFft;
  std::uint32_t lastLength = 0, lastPeak = 0;
  bool throwOnVolume = false;
  void OnVideoOut() override { seen.push_back("video"); }
  void OnVolumeOut(std::uint32_t peak) override {
    seen.push_back("volume");
    lastPeak = peak;
    // Thrown after the event is recorded, so a wait on the volume count still ends.
    if (throwOnVolume) throw AvError("handler", 1);
  }
  void OnFftOut(const std::int16_t* data, std::uint32_t length) override {
    seen.push_back("fft");
    lastLength = length;
    // Keeps at most 16 values: a reported length of 65535 stores the first 16, a shorter one just
    // its own.
    lastFft.assign(data, data + std::min<std::uint32_t>(length, 16));
  }
  void OnClick() override { seen.push_back("click"); }
  void OnMouseDown() override { seen.push_back("down"); }
  int Count(const std::string& s) const { return int(std::count(seen.begin(), seen.end(), s)); }
};

// Returns whether done came true within the timeout. A predicate that stays false turns it into a
// plain pumping delay.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    MSG msg;
    // The limit of 64 messages a round lets done and the timeout be checked even when messages
    // keep coming.
    for (int i = 0; i < 64 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageW(&msg);
    // The unsigned difference stays right when the tick count wraps. done is asked once more
    // because the last batch may have met it.
    if (GetTickCount() - start > timeoutMs) return done();
    // Sleeps until a message comes, but 10 ms at most, so a condition that changes without one is
    // still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

struct Window {
  HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 320, 240, nullptr,
                              nullptr, nullptr, nullptr);
  ~Window() { DestroyWindow(hwnd); }
};

// The VARIANT only points at the caller's storage, which must outlive it; it owns nothing, so no
// VariantClear is needed.
VARIANT ByRef(VARTYPE t, void* p) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VARTYPE(VT_BYREF | t);
  v.byref = p;
  return v;
}

TEST(AvControlHost, ItsSinkChecksEachEventsArguments) {
  Events ev;
  // Both values lie above their limits, so the checks at the end see 40000 become 32767 and 70000
  // become 65535.
  ULONG peak = 40000, length = 70000;
  std::vector<SHORT> fft(70000, 3);
  VARIANT volume[1] = {ByRef(VT_UI4, &peak)};
  VARIANT wrongType[1] = {ByRef(VT_I4, &peak)};
  VARIANT notByRef[1];
  VariantInit(&notByRef[0]);
  notByRef[0].vt = VT_UI4;
  // DISPPARAMS lists arguments last to first, so the length, the second parameter, stands at index
  // 0 and the data at index 1.
  VARIANT fftArgs[2] = {ByRef(VT_UI4, &length), ByRef(VT_I2, fft.data())};
  VARIANT fftSwapped[2] = {ByRef(VT_I2, fft.data()), ByRef(VT_UI4, &length)};
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  struct Case { DISPID id; DISPPARAMS p; bool taken; const char* what; };
  const Case cases[] = {
      {DISPID_AV_OnVideoOut, none, true, "video"},
      {DISPID_AV_OnVideoOut, {volume, nullptr, 1, 0}, false, nullptr},
      {DISPID_AV_OnVolumeOut, {volume, nullptr, 1, 0}, true, "volume"},
      {DISPID_AV_OnVolumeOut, {wrongType, nullptr, 1, 0}, false, nullptr},
      {DISPID_AV_OnVolumeOut, {notByRef, nullptr, 1, 0}, false, nullptr},
      {DISPID_AV_OnVolumeOut, none, false, nullptr},
      {DISPID_AV_OnFFTOut, {fftArgs, nullptr, 2, 0}, true, "fft"},
      {DISPID_AV_OnFFTOut, {fftSwapped, nullptr, 2, 0}, false, nullptr},
      {DISPID_AV_OnFFTOut, {fftArgs, nullptr, 1, 0}, false, nullptr},
      {DISPID_AV_OnClick, none, true, "click"},
      {DISPID_AV_OnMouseDown, none, true, "down"},
      {206, none, false, nullptr},
      {1, none, false, nullptr},
  };
  for (const Case& k : cases) {
    ev.seen.clear();
    EXPECT_EQ(ForwardAvEvent(k.id, &k.p, ev), k.taken) << k.id;
    // A refused event must not reach the handler at all, not even with default arguments.
    EXPECT_EQ(ev.seen.size(), k.taken ? 1u : 0u);
    if (k.taken) EXPECT_EQ(ev.seen[0], k.what);
  }
  EXPECT_EQ(ev.lastPeak, 32767u);     // a peak above 32767 is cut
  EXPECT_EQ(ev.lastLength, 65535u);   // FFTLength capped
  EXPECT_TRUE(ForwardAvEvent(DISPID_AV_OnVideoOut, nullptr, ev));  // no parameters: no arguments
}

TEST(AvControlHost, HostsTheControlFromBesideTheProgramAndHearsItsEvents) {
  test::LogCapture log;
  Window w;
  Events ev;
  AvControlHost host(w.hwnd, RECT{0, 0, 320, 240}, ev);
  ASSERT_TRUE(host.ControlWindow());
  EXPECT_EQ(GetParent(host.ControlWindow()), w.hwnd);
  // A child of the frame placed into the control (its strip) survives the host.
  HWND strip = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 2, 200, 100, 20, host.ControlWindow(), nullptr,
                               nullptr, nullptr);
  host.SetParamB(2500);
  const LONG port = test::FreePort();
  host.OpenStream(u"127.0.0.1", port, 100, 1);
  ev.throwOnVolume = true;  // a handler that throws is caught and logged
  // The handler throws on each volume event, so a second one shows that the exception did not end
  // the delivery.
  ASSERT_TRUE(PumpUntil([&] { return ev.Count("video") == 1 && ev.Count("fft") >= 2 && ev.Count("volume") >= 2; }));
  EXPECT_EQ(ev.lastLength, 16u);
  // The port picks which pair of values must hold a signal: port 50003 gives 50003 % 8 = 3, so
  // indexes 6 and 7. The highest index is 15, within the 16 values kept.
  EXPECT_TRUE(ev.lastFft[2 * (port % 8)] != 0 || ev.lastFft[2 * (port % 8) + 1] != 0);
  EXPECT_TRUE(log.Contains("AV control event handler failed"));
  // Methods that fail throw AvError with the control's code.
  IAvControlTest* test = nullptr;
  // QueryInterface adds a reference, which the Release below gives back while the host still
  // lives.
  ASSERT_EQ(host.Control()->QueryInterface(IID_IAvControlTest, reinterpret_cast<void**>(&test)), S_OK);
  BSTR name = SysAllocString(L"EnableAudio");
  test->FailNext(name, E_ACCESSDENIED, 1);
  SysFreeString(name);
  test->Release();
  try {
    host.EnableAudio(0);
    ADD_FAILURE() << "no throw";
  } catch (const AvError& e) {
    EXPECT_EQ(e.Code(), std::uint32_t(E_ACCESSDENIED));
  }
  EXPECT_THROW(host.OpenStream(u"not an address", port, 0, 0), AvError);
  EXPECT_EQ(host.CaptureFrame(u""), 0);
  {
    // A second host on the same parent comes and goes in this block while the first one stays
    // open.
    AvControlHost second(w.hwnd, RECT{0, 0, 160, 120}, ev);
  }
  host.CloseStream();
  // Events up to the close do not count; the 200 ms of pumping below gives late ones time to show.
  ev.seen.clear();
  PumpUntil([] { return false; }, 200);
  EXPECT_TRUE(ev.seen.empty());  // nothing after CloseStream
  EXPECT_TRUE(IsWindow(strip));
}

// A frame that closes itself from the control's event: the host goes inside its own sink call.
TEST(AvControlHost, AHostEndedFromItsOwnEventHandlerGoesCleanly) {
  Window w;
  struct Closing : Events {
    std::unique_ptr<AvControlHost> host;
    void OnVolumeOut(std::uint32_t peak) override {
      // Recorded before the reset, so the one event that ends the host is counted.
      Events::OnVolumeOut(peak);
      host.reset();
    }
  } ev;
  ev.host = std::make_unique<AvControlHost>(w.hwnd, RECT{0, 0, 320, 240}, ev);
  ev.host->OpenStream(u"127.0.0.1", test::FreePort(), 100, 1);
  ASSERT_TRUE(PumpUntil([&] { return !ev.host; }));
  // Pumps on after the host has gone, so that a second volume event would raise the count above 1.
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(ev.Count("volume"), 1);
  EXPECT_EQ(GetWindow(w.hwnd, GW_CHILD), nullptr);  // the control's window went with it
}

TEST(AvControlHost, ARefusingClassFailsCreationWithALogLine) {
  test::LogCapture log;
  Window w;
  Events ev;
  // Stands in for the class factory lookup: it gives no factory and a failure code, which must
  // come out both in the AvError and in the log.
  auto refusing = [](IClassFactory** f) -> HRESULT {
    *f = nullptr;
    return REGDB_E_CLASSNOTREG;
  };
  try {
    AvControlHost host(w.hwnd, RECT{0, 0, 320, 240}, ev, refusing);
    ADD_FAILURE() << "created";
  } catch (const AvError& e) {
    EXPECT_EQ(e.Code(), std::uint32_t(REGDB_E_CLASSNOTREG));
  }
  EXPECT_TRUE(log.Contains("AV control not created: 0x80040154"));
}

}  // namespace
}  // namespace rk::win

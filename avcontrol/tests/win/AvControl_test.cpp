#include <gtest/gtest.h>


#include <olectl.h>
#include <dshow.h>

#include "AvTestHost.h"
#include "avcontrol/BmpFile.h"
#include "avcontrol/TestPattern.h"
#include "avcontrol/win/AvModule.h"
#include "ui/win/Snapshot.h"

namespace rk::av::testing {
namespace {

BSTR B(const wchar_t* s) { return SysAllocString(s); }

// Owns one BSTR for the length of a scope, so a failed ASSERT that leaves the test early still
// frees it.
struct Bstr {
  BSTR b;
  explicit Bstr(const std::wstring& s) : b(SysAllocString(s.c_str())) {}
  ~Bstr() { SysFreeString(b); }
};

// Gives an empty string when the file cannot be opened, so the caller's decode or search fails
// instead of this helper.
std::string ReadFileBytes(const std::wstring& path) {
  std::string bytes;
  // Sharing only read access makes the open fail while another handle may still write, so the
  // writer must have closed the file first.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(GetFileSize(f, nullptr));
  DWORD got = 0;
  ReadFile(f, bytes.data(), DWORD(bytes.size()), &got, nullptr);
  // Keeps only the bytes that were really read.
  bytes.resize(got);
  CloseHandle(f);
  return bytes;
}

// True when DirectShow lists a video input device on this machine.
bool HasCameraHere() {
  // COM must be initialised on the calling thread; otherwise the creation fails and the answer is
  // false, the same as with no camera.
  ICreateDevEnum* devices = nullptr;
  bool found = false;
  if (SUCCEEDED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                 reinterpret_cast<void**>(&devices)))) {
    IEnumMoniker* list = nullptr;
    // An empty category gives S_FALSE and a null list, which SUCCEEDED would let through, hence
    // the test for S_OK itself.
    if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &list, 0) == S_OK && list) {
      IMoniker* m = nullptr;
      found = list->Next(1, &m, nullptr) == S_OK && m;
      if (m) m->Release();
      list->Release();
    }
    devices->Release();
  }
  return found;
}

// True for a folder as well as for a file.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring TempFolder() {
  wchar_t t[MAX_PATH];
  GetTempPathW(MAX_PATH, t);
  // The process id keeps test programs that run side by side apart. The closing backslash lets
  // callers append a file name directly.
  std::wstring folder = std::wstring(t) + L"rk_avcontrol_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// Calls the methods on an idle control, then looks for each call's arguments and result in the
// journal, and last checks planned faults and the limits on event sinks.
TEST(AvControl, CreatedByFullPathOffersItsInterfacesAndJournalsEachSlot) {
  HostedControl c(10, 10);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c.activations, 1);
  EXPECT_EQ(c.uiActivations, 0);  // never UI-active
  LONG style = GetWindowLongW(c.control, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_TRUE(style & WS_CLIPCHILDREN);
  EXPECT_TRUE(style & WS_CLIPSIBLINGS);
  EXPECT_EQ(GetParent(c.control), c.host);

  IAVEngine* e = c.engine;
  BSTR bad = B(L"127.0.0.01");
  struct Case { const wchar_t* address; LONG port; HRESULT hr; };
  // Addresses must be plain dotted numbers, so a leading zero and a host name are both refused,
  // and ports run from 1 to 65535.
  for (const Case& k : {Case{L"127.0.0.01", 5000, E_INVALIDARG}, Case{L"127.0.0.1", 0, E_INVALIDARG},
                        Case{L"127.0.0.1", 65536, E_INVALIDARG}, Case{L"localhost", 5000, E_INVALIDARG},
                        Case{L"", 5000, E_INVALIDARG}}) {
    Bstr a(k.address);
    EXPECT_EQ(e->OpenStream(a.b, k.port, 0, 0), k.hr) << k.port;
  }
  SysFreeString(bad);
  EXPECT_EQ(e->OpenStream(nullptr, 5000, 0, 0), E_INVALIDARG);
  EXPECT_EQ(e->SetParamA(7), S_OK);
  EXPECT_EQ(e->SetParamB(2500), S_OK);
  EXPECT_EQ(e->Reserved1(), E_NOTIMPL);
  EXPECT_EQ(e->Reserved2(), E_NOTIMPL);
  EXPECT_EQ(e->Reserved3(), E_NOTIMPL);
  EXPECT_EQ(e->EnableVideo(0x100), S_OK);  // low byte 0: off
  EXPECT_EQ(e->EnableAudio(1), S_OK);
  EXPECT_EQ(e->ZoomVideo(), S_OK);  // idle: nothing opens
  // Without a place to store the result the call itself fails, unlike a capture that finds no
  // picture, which returns S_OK with a result of 0.
  EXPECT_EQ(e->CaptureFrame(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(e->CloseStream(), S_OK);
  const std::string j = c.Journal();
  // A line holds the raw arguments and the HRESULT in hex: 0x80070057 is E_INVALIDARG, 0x80004001
  // E_NOTIMPL and 0x80004003 E_POINTER. EnableVideo shows 256, the 0x100 as passed and not its low
  // byte.
  for (const char* line : {"OpenStream 127.0.0.01 5000 0 0 -> 0x80070057", "OpenStream 127.0.0.1 65536 0 0 -> 0x80070057",
                           "SetParamA 7 -> 0x00000000", "SetParamB 2500 -> 0x00000000", "Reserved1 -> 0x80004001",
                           "Reserved3 -> 0x80004001", "EnableVideo 256 -> 0x00000000", "EnableAudio 1 -> 0x00000000",
                           "ZoomVideo -> 0x00000000", "CaptureFrame -> 0x80004003", "CloseStream -> 0x00000000"})
    EXPECT_NE(j.find(line), std::string::npos) << line << "\n" << j;
  AvControlState s = c.State();
  EXPECT_FALSE(s.videoOn);

  // Planned faults, then the call works again.
  Bstr name(L"SetParamA");
  // The fault is bound to the method's name and used up by calls: with a count of 2 the first two
  // SetParamA calls return E_FAIL and the third runs.
  ASSERT_EQ(c.test->FailNext(name.b, E_FAIL, 2), S_OK);
  EXPECT_EQ(e->SetParamA(1), E_FAIL);
  EXPECT_EQ(e->SetParamA(1), E_FAIL);
  EXPECT_EQ(e->SetParamA(1), S_OK);
  EXPECT_EQ(c.sink.events.size(), 0u);  // an idle control raises nothing

  // At most four sinks; a cookie unadvised twice is refused the second time.
  IConnectionPointContainer* cpc = nullptr;
  ASSERT_EQ(e->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)), S_OK);
  IConnectionPoint* point = nullptr;
  // Only the event interface's own id finds the connection point; asking for plain IDispatch does
  // not.
  EXPECT_EQ(cpc->FindConnectionPoint(IID_IDispatch, &point), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(cpc->FindConnectionPoint(DIID_IAVEngineEvents, &point), S_OK);
  cpc->Release();
  RecordingSink extra[4];
  DWORD cookies[4] = {};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(point->Advise(&extra[i], &cookies[i]), S_OK) << i;  // the host's is one
  // The host's sink and three extras make four, so the fourth extra is one too many.
  EXPECT_EQ(point->Advise(&extra[3], &cookies[3]), CONNECT_E_ADVISELIMIT);
  // The sinks live on the stack, so a reference kept after a refused Advise or an Unadvise would
  // outlast its object. The counts must be back at zero before the array goes.
  EXPECT_EQ(extra[3].refs, 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(point->Unadvise(cookies[i]), S_OK);
  EXPECT_EQ(point->Unadvise(cookies[0]), CONNECT_E_NOCONNECTION);
  for (const auto& x : extra) EXPECT_EQ(x.refs, 0u);
  point->Release();
}

// Goes through GetIDsOfNames and Invoke, as a script would. The lookup ignores case, so
// "setparamb" finds SetParamB.
TEST(AvControl, LateBoundCallsReachTheSameMethods) {
  HostedControl c(10, 10);
  ASSERT_TRUE(c.ok());
  LPOLESTR name = const_cast<LPOLESTR>(L"setparamb");
  DISPID id = 0;
  ASSERT_EQ(c.engine->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  EXPECT_EQ(id, DISPID_AV_SetParamB);
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BSTR;
  arg.bstrVal = SysAllocString(L"2500");  // converted to LONG
  DISPPARAMS p = {&arg, nullptr, 1, 0};
  EXPECT_EQ(c.engine->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &p, nullptr, nullptr, nullptr), S_OK);
  // Arguments stay the caller's after Invoke, so the string is freed here.
  VariantClear(&arg);
  EXPECT_EQ(c.engine->Invoke(DISPID_AV_Reserved2, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            E_NOTIMPL);
  // p still counts one argument, now an empty VARIANT, and CloseStream takes none, so the count
  // alone refuses the call.
  EXPECT_EQ(c.engine->Invoke(DISPID_AV_CloseStream, IID_NULL, 0, DISPATCH_METHOD, &p, nullptr, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(c.engine->Invoke(99, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_NE(c.Journal().find("SetParamB 2500 -> 0x00000000"), std::string::npos);
}

// Registration writes below whatever root key it is given, so a scratch key keeps the user's real
// class entries out of the test.
TEST(AvControl, RegistersPerUserUnderTheGivenRoot) {
  HKEY scratch = nullptr;
  const wchar_t* path = L"Software\\RkTests\\AvControlRegistration";
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &scratch, nullptr), 0);
  ASSERT_EQ(win::RegisterAvControl(scratch, L"C:\\Program Files\\Room\\AvControl.dll"), S_OK);
  wchar_t value[MAX_PATH] = {};
  DWORD size = sizeof value;
  const wchar_t* server = L"Software\\Classes\\CLSID\\{4478F0CA-01D0-4F50-BD74-93FA07F0252C}\\InprocServer32";
  EXPECT_EQ(RegGetValueW(scratch, server, nullptr, RRF_RT_REG_SZ, nullptr, value, &size), 0);
  EXPECT_STREQ(value, L"C:\\Program Files\\Room\\AvControl.dll");
  // RegGetValueW replaced size with the byte count of the first value, so the full buffer size has
  // to be set again before the next read.
  size = sizeof value;
  EXPECT_EQ(RegGetValueW(scratch, server, L"ThreadingModel", RRF_RT_REG_SZ, nullptr, value, &size), 0);
  EXPECT_STREQ(value, L"Apartment");
  EXPECT_EQ(win::UnregisterAvControl(scratch), S_OK);
  HKEY gone = nullptr;
  EXPECT_NE(RegOpenKeyExW(scratch, server, 0, KEY_READ, &gone), 0);
  EXPECT_EQ(win::UnregisterAvControl(scratch), S_OK);  // twice is fine
  RegCloseKey(scratch);
  // Deletes the scratch key with all below it, so the next run starts from nothing.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\RkTests\\AvControlRegistration");
  IClassFactory* f = AvClassFactory();
  ASSERT_TRUE(f);
  f->Release();
}

// Two users on 127.0.0.1, each publishing with one control and viewing the other's with another:
// each viewer paints the other's pattern (tag = port) and plays its tone, whose spectrum lights pair
// port mod 8 alone; no event comes inside a method or inside another.
TEST(AvControl, TwoControlsStreamThePatternAndToneToEachOther) {
  const LONG portA = FreePort();
  // The second pick may repeat the first, and two publishers cannot share a port, so it is drawn
  // again until it differs.
  LONG portB = FreePort();
  while (portB == portA) portB = FreePort();
  // Holds four 320x240 controls in two columns and two rows: 20 + 320 + 40 + 320 + 20 is 720 wide,
  // and 20 + 240 + 20 + 240 + 20 is 540 high.
  HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 720, 540, nullptr,
                               nullptr, nullptr, nullptr);
  {
    HostedControl ownA(20, 20, 320, 240, frame), seenByA(380, 20, 320, 240, frame);
    HostedControl ownB(20, 280, 320, 240, frame), seenByB(380, 280, 320, 240, frame);
    ASSERT_TRUE(ownA.ok() && seenByA.ok() && ownB.ok() && seenByB.ok());
    ASSERT_EQ(seenByB.Open(L"127.0.0.1", portA, 0), S_OK);  // a viewer first: it retries
    PumpFor(100);
    ASSERT_EQ(ownA.Open(L"127.0.0.1", portA, 1), S_OK);
    ASSERT_EQ(ownB.Open(L"127.0.0.1", portB, 1), S_OK);
    ASSERT_EQ(seenByA.Open(L"127.0.0.1", portB, 0), S_OK);
    // Pictures and sound are separate messages, so the wait asks for both before anything is
    // checked. Three spectrum events also let the tone settle before the last one is judged.
    for (HostedControl* view : {&seenByA, &seenByB})
      ASSERT_TRUE(PumpUntil([&] { return view->State().framesPainted >= 5 && view->sink.Count(DISPID_AV_OnFFTOut) >= 3; },
                            10000))
          << view->Journal();
    // The control that publishes shows its own picture without counting as a viewer.
    EXPECT_EQ(ownA.State().viewers, 1u);
    EXPECT_EQ(ownB.State().viewers, 1u);

    struct Pair { HostedControl* own; HostedControl* view; LONG port; };
    for (const Pair& p : {Pair{&ownA, &seenByB, portA}, Pair{&ownB, &seenByA, portB}}) {
      SCOPED_TRACE(p.port);
      HostedControl& view = *p.view;
      EXPECT_TRUE(view.State().connected);
      const auto printed = view.Printed();
      std::uint32_t n = 0, tag = 0;
      // Number and tag are read out of the painted pixels, so the expected picture can be built
      // again without knowing which one was on screen at that moment.
      ASSERT_TRUE(ReadPatternCode(printed.data(), 320, 240, n, tag));
      EXPECT_EQ(tag, std::uint32_t(p.port));
      EXPECT_GE(n, 1u);
      EXPECT_EQ(printed, MakePattern(tag, n));  // painted 1:1, exactly the pattern
      // Raised once for the first picture, although at least five have been painted.
      EXPECT_EQ(view.sink.Count(DISPID_AV_OnVideoOut), 1);
      for (const auto& e : view.sink.events) {
        EXPECT_FALSE(e.insideMethod);
        // A depth of 1 means the event did not arrive while another was still being handled.
        EXPECT_EQ(e.depth, 1);
        if (e.id == DISPID_AV_OnVolumeOut) {
          ASSERT_EQ(e.types, std::vector<VARTYPE>{VT_BYREF | VT_UI4});
          EXPECT_LE(e.number, 32767u);
        }
      }
      // The latest spectrum: pair port mod 8 alone.
      const RecordedEvent* fft = nullptr;
      // Each match overwrites the pointer, so the last one stays. It points into the events vector
      // and is good only until another event is recorded, so no messages are pumped while it is in
      // use.
      for (const auto& e : view.sink.events)
        if (e.id == DISPID_AV_OnFFTOut) fft = &e;
      ASSERT_TRUE(fft);
      ASSERT_EQ(fft->types, (std::vector<VARTYPE>{VT_BYREF | VT_UI4, VT_BYREF | VT_I2}));
      ASSERT_EQ(fft->number, 16u);
      // The 16 values are 8 pairs. Port 5003 gives 5003 % 8 = 3, so only values 6 and 7 may be
      // nonzero.
      const std::size_t lit = std::size_t(p.port % 8);
      for (std::size_t k = 0; k < 8; ++k) {
        const bool on = fft->values[2 * k] != 0 || fft->values[2 * k + 1] != 0;
        EXPECT_EQ(on, k == lit) << "pair " << k;
      }
      // The publisher shows its own pattern too, with the same tag.
      const auto own = p.own->Printed();
      ASSERT_TRUE(ReadPatternCode(own.data(), 320, 240, n, tag));
      EXPECT_EQ(tag, std::uint32_t(p.port));
      // Without a camera (as here) a publisher sends the pattern and says so.
      if (!HasCameraHere()) EXPECT_NE(p.own->Journal().find("note no camera 0: the pattern is sent"), std::string::npos);
      // With no sound device the control plays nothing and says so.
      if (!view.State().playing) EXPECT_NE(view.Journal().find("note no sound output"), std::string::npos);
    }
    // Own pictures on the left, the other user's on the right.
    EXPECT_TRUE(ui::SnapshotHwnd(frame, ui::ArtifactsFolder() + L"avcontrol.png"));
  }
  // The block above has already ended the four controls, so their parent goes last.
  DestroyWindow(frame);
}

TEST(AvControl, CapturesTheLastPictureAsABmpThatReadsBack) {
  const LONG port = FreePort();
  HostedControl pub(20, 300);
  ASSERT_TRUE(pub.ok());
  const std::wstring folder = TempFolder();
  const std::wstring file = folder + L"截图001.bmp";
  // Neither 0 nor 1, so the check below proves that the method wrote its result.
  BYTE result = 9;
  Bstr path(file);
  ASSERT_EQ(pub.engine->CaptureFrame(path.b, &result), S_OK);  // idle
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(Exists(file));

  ASSERT_EQ(pub.Open(L"127.0.0.1", port, 1), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return pub.State().framesPainted >= 2; }));
  ASSERT_EQ(pub.engine->CaptureFrame(path.b, &result), S_OK);
  ASSERT_EQ(result, 1);
  std::vector<std::uint8_t> bgrx;
  int w = 0, h = 0;
  ASSERT_TRUE(DecodeBmp24(ReadFileBytes(file), bgrx, w, h));
  std::uint32_t n = 0, tag = 0;
  ASSERT_TRUE(ReadPatternCode(bgrx.data(), w, h, n, tag));
  EXPECT_EQ(tag, std::uint32_t(port));
  EXPECT_EQ(bgrx, MakePattern(tag, n));
  // No ".part" file may stay beside the finished picture.
  EXPECT_FALSE(Exists(file + L".part"));

  // A missing folder, an empty path, video off: Result 0 and nothing left behind.
  Bstr missing(folder + L"nofolder\\x.bmp"), empty(L"");
  EXPECT_EQ(pub.engine->CaptureFrame(missing.b, &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(Exists(folder + L"nofolder\\x.bmp.part"));
  EXPECT_EQ(pub.engine->CaptureFrame(empty.b, &result), S_OK);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(pub.engine->EnableVideo(0), S_OK);
  // The earlier picture has to go, or the last Exists check would find it. RemoveDirectoryW below
  // also needs an empty folder.
  DeleteFileW(file.c_str());
  EXPECT_EQ(pub.engine->CaptureFrame(path.b, &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(Exists(file));
  // Video off paints black.
  const auto black = pub.Printed();
  EXPECT_EQ(black, std::vector<std::uint8_t>(black.size(), 0));
  RemoveDirectoryW(folder.c_str());
}

// Events come only from the window procedure, one at a time: not inside a method, not while a
// handler runs a modal loop, and nothing of a stream after CloseStream.
TEST(AvControl, EventsWaitForMethodsHandlersAndDieWithTheirStream) {
  const LONG port = FreePort();
  HostedControl pub(20, 560);
  ASSERT_TRUE(pub.ok());
  int nestedSeen = 0;
  bool closed = false;
  pub.sink.handler = [&](const RecordedEvent& e) {
    // Runs the nested loop on the second volume event and closes the stream on the fourth, so both
    // happen inside a handler while the stream is live.
    if (e.id == DISPID_AV_OnVolumeOut && pub.sink.Count(DISPID_AV_OnVolumeOut) == 2) {
      // A modal loop inside the handler: later events wait.
      const std::size_t before = pub.sink.events.size();
      PumpFor(250);
      // Counts the events recorded during those 250 ms of pumping; it has to stay 0.
      nestedSeen = int(pub.sink.events.size() - before);
      // A method called from the handler is a method: nothing comes inside it either.
      pub.Call([&] { return pub.engine->SetParamA(5); });
    }
    if (e.id == DISPID_AV_OnVolumeOut && pub.sink.Count(DISPID_AV_OnVolumeOut) == 4) {
      pub.Call([&] { return pub.engine->CloseStream(); });
      closed = true;
    }
  };
  ASSERT_EQ(pub.Open(L"127.0.0.1", port, 1), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return closed; }));
  // Events already queued when the handler closed the stream must be dropped, so 300 ms of further
  // pumping may not change this count.
  const std::size_t atClose = pub.sink.events.size();
  PumpFor(300);
  EXPECT_EQ(pub.sink.events.size(), atClose);
  EXPECT_EQ(nestedSeen, 0);
  for (const auto& e : pub.sink.events) {
    EXPECT_FALSE(e.insideMethod);
    EXPECT_EQ(e.depth, 1);
  }
  // Scripted spectrum values pass as they are (FFTLength as given).
  const SHORT values[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  // Computed spectra have 16 values, so a script of 20 shows that the length is passed on too.
  ASSERT_EQ(pub.test->ScriptFft(values, 20), S_OK);
  pub.sink.events.clear();
  ASSERT_EQ(pub.Open(L"127.0.0.1", port, 1), S_OK);
  // The cleared list restarts the volume count, so the old handler would close this stream as well
  // at the fourth event. Removing it after Open is early enough, because events need the message
  // loop.
  pub.sink.handler = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return pub.sink.Count(DISPID_AV_OnFFTOut) >= 1; }));
  for (const auto& e : pub.sink.events)
    if (e.id == DISPID_AV_OnFFTOut) {
      EXPECT_EQ(e.number, 20u);
      EXPECT_EQ(e.values.back(), 20);
      break;
    }
  // Clicks queue and come after the button-down.
  pub.sink.events.clear();
  // SendMessageW runs the window procedure at once, but the events still wait for the pump. The
  // button comes up one pixel from where it went down and still counts as a click.
  SendMessageW(pub.control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(pub.control, WM_LBUTTONUP, 0, MAKELPARAM(11, 10));
  ASSERT_TRUE(PumpUntil([&] { return pub.sink.Count(DISPID_AV_OnClick) == 1; }));
  EXPECT_EQ(pub.sink.Count(DISPID_AV_OnMouseDown), 1);
}

}  // namespace
}  // namespace rk::av::testing

namespace rk::av::testing {
namespace {

// A viewer opened before its publisher, the publisher closed and reopened (and its port held by
// someone else for a while): the viewer comes back to each new publisher and paints its pictures.
TEST(AvControlStreams, AViewerFollowsItsPublisherThroughCloseAndReopen) {
  const LONG port = FreePort();
  HostedControl view(20, 20), pub(360, 20);
  ASSERT_TRUE(view.ok() && pub.ok());
  ASSERT_EQ(view.Open(L"127.0.0.1", port, 0), S_OK);
  PumpFor(600);  // at least one failed try
  ASSERT_EQ(pub.Open(L"127.0.0.1", port, 1), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return view.State().framesPainted >= 2; }, 5000)) << view.Journal();
  ASSERT_EQ(pub.engine->CloseStream(), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return !view.State().connected; }, 5000));
  // Read only after the viewer has lost its connection, so two more pictures can come only from
  // the reopened publisher.
  const ULONG before = view.State().framesPainted;
  ASSERT_EQ(pub.Open(L"127.0.0.1", port, 1), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return view.State().framesPainted >= before + 2; }, 5000)) << view.Journal();
  std::uint32_t n = 0, tag = 0;
  const auto printed = view.Printed();
  ASSERT_TRUE(ReadPatternCode(printed.data(), 320, 240, n, tag));
  EXPECT_EQ(tag, std::uint32_t(port));
  EXPECT_EQ(view.sink.Count(DISPID_AV_OnVideoOut), 1);  // one first picture per open of the viewer
  // Neither the failed tries before the publisher existed nor its orderly close counts as a stream
  // error.
  EXPECT_EQ(view.State().streamErrors, 0u);

  // A second publisher on the same port cannot listen: it says so once and keeps trying.
  HostedControl other(20, 300);
  ASSERT_TRUE(other.ok());
  ASSERT_EQ(other.Open(L"127.0.0.1", port, 1), S_OK);
  PumpFor(1200);
  const std::string j = other.Journal();
  const std::size_t first = j.find("note stream: cannot listen on port");
  ASSERT_NE(first, std::string::npos) << j;
  // Searching again from just past the first hit must find nothing, although the control kept
  // trying for 1.2 seconds.
  EXPECT_EQ(j.find("note stream: cannot listen on port", first + 1), std::string::npos);
  // Once the port is free it publishes.
  ASSERT_EQ(pub.engine->CloseStream(), S_OK);
  EXPECT_TRUE(PumpUntil([&] { return other.Journal().find("note stream: listening on port") != std::string::npos; }));
}

// Gets the address of the caller's vector in p, which works because EnumThreadWindows returns only
// after the last callback. TRUE keeps the enumeration going, so a second zoom window would be
// counted too.
BOOL CALLBACK CollectZoom(HWND w, LPARAM p) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  if (std::wstring(cls) == L"RkAvControlZoom" && IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
  return TRUE;
}

// The zoom view: an owned, resizable window that a second call raises and CloseStream ends.
TEST(AvControlStreams, TheZoomViewIsOneOwnedWindowThatEndsWithTheStream) {
  const LONG port = FreePort();
  HostedControl pub(20, 20);
  ASSERT_TRUE(pub.ok());
  auto zoomWindows = [] {
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), &CollectZoom, reinterpret_cast<LPARAM>(&found));
    return found;
  };
  ASSERT_EQ(pub.Open(L"127.0.0.1", port, 1), S_OK);
  ASSERT_EQ(pub.engine->ZoomVideo(), S_OK);
  ASSERT_EQ(pub.engine->ZoomVideo(), S_OK);
  const auto zoom = zoomWindows();
  ASSERT_EQ(zoom.size(), 1u);
  // The owner is the host's window and not the control, since a child window cannot own another.
  EXPECT_EQ(GetWindow(zoom[0], GW_OWNER), pub.host);
  EXPECT_TRUE(GetWindowLongW(zoom[0], GWL_STYLE) & WS_THICKFRAME);
  ASSERT_EQ(pub.engine->CloseStream(), S_OK);
  // No messages are pumped in between, so the zoom window must be gone by the time CloseStream
  // returns.
  EXPECT_TRUE(zoomWindows().empty());
}

}  // namespace
}  // namespace rk::av::testing

namespace rk::av::testing {
namespace {

TEST(AvControlSupport, SwitchesReadTheirLowByte) {
  const LONG port = FreePort();
  HostedControl c(20, 20);
  ASSERT_TRUE(c.ok());
  ASSERT_EQ(c.Open(L"127.0.0.1", port, 1), S_OK);
  struct Case { LONG value; bool on; };
  // Only the lowest eight bits decide: 0x1FF ends in 0xFF and is on, while -256 is 0xFFFFFF00,
  // ends in 0x00 and is off although it is not zero.
  for (const Case k : {Case{0, false}, Case{1, true}, Case{0x100, false}, Case{0x1FF, true}, Case{-256, false},
                       Case{-1, true}, Case{0x80, true}}) {
    ASSERT_EQ(c.engine->EnableVideo(k.value), S_OK);
    ASSERT_EQ(c.engine->EnableAudio(k.value), S_OK);
    EXPECT_EQ(c.State().videoOn != 0, k.on) << k.value;
    EXPECT_EQ(c.State().audioOn != 0, k.on) << k.value;
  }
}

TEST(AvControlSupport, EnvironmentPreloadsFaultsAndMirrorsTheJournal) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring file = std::wstring(temp) + L"rk_av_journal_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
  // Removes a file left under the same process id, whose old lines could satisfy the searches
  // below.
  DeleteFileW(file.c_str());
  SetEnvironmentVariableW(L"RK_AV_JOURNAL", file.c_str());
  // An entry is a method name, a result and, after a colon, how many calls get it; SetParamA
  // without a count fails its one call here. The malformed middle entry is skipped, so the journal
  // reports two faults loaded.
  SetEnvironmentVariableW(L"RK_AV_FAIL", L"CloseStream=0x80004005:2,bad entry,SetParamA=7");
  {
    HostedControl c(20, 20);
    // The control has taken both settings by the end of its construction, so clearing them here
    // keeps them from later controls in this process.
    SetEnvironmentVariableW(L"RK_AV_JOURNAL", nullptr);
    SetEnvironmentVariableW(L"RK_AV_FAIL", nullptr);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.engine->CloseStream(), E_FAIL);
    EXPECT_EQ(c.engine->CloseStream(), E_FAIL);
    EXPECT_EQ(c.engine->SetParamA(3), 7);
    EXPECT_EQ(c.engine->CloseStream(), S_OK);
  }
  // Read after the block has ended the control, when the mirrored journal is complete.
  const std::string mirrored = ReadFileBytes(file);
  EXPECT_NE(mirrored.find("note faults preloaded: 2\r\n"), std::string::npos) << mirrored;
  EXPECT_NE(mirrored.find("CloseStream -> 0x80004005\r\n"), std::string::npos);
  EXPECT_NE(mirrored.find("SetParamA 3 -> 0x00000007\r\n"), std::string::npos);
  EXPECT_NE(mirrored.find("CloseStream -> 0x00000000\r\n"), std::string::npos);
  DeleteFileW(file.c_str());
}

// The library stays while any of its objects lives; a window destroyed by its parent ends the stream.
TEST(AvControlSupport, UnloadsOnlyWhenIdleAndSurvivesItsParentsDestruction) {
  HMODULE library = GetModuleHandleW((ProgramFolder() + L"AvControl.dll").c_str());
  if (!library) {
    // Asking for the class factory loads the library if no earlier test did; the factory is
    // released at once so that it does not count as a living object.
    IClassFactory* f = AvClassFactory();
    ASSERT_TRUE(f);
    f->Release();
    library = GetModuleHandleW((ProgramFolder() + L"AvControl.dll").c_str());
  }
  ASSERT_TRUE(library);
  using CanUnload = HRESULT(WINAPI*)();
  auto canUnload = reinterpret_cast<CanUnload>(reinterpret_cast<void*>(GetProcAddress(library, "DllCanUnloadNow")));
  ASSERT_TRUE(canUnload);
  // The starting point must be idle: an object leaked by an earlier test would already show here.
  EXPECT_EQ(canUnload(), S_OK);
  {
    HostedControl c(20, 20);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(canUnload(), S_FALSE);
    ASSERT_EQ(c.Open(L"127.0.0.1", FreePort(), 1), S_OK);
    DestroyWindow(c.host);  // takes the control's window with it
    // The handle is dead now, so it is cleared to keep it from being used again.
    c.host = nullptr;
    EXPECT_FALSE(c.State().open);
    // A value that is not null, so the test does not start out looking like a control without a
    // window.
    HWND w = reinterpret_cast<HWND>(1);
    IOleInPlaceObject* inPlace = nullptr;
    ASSERT_EQ(c.engine->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)), S_OK);
    EXPECT_EQ(inPlace->GetWindow(&w), E_FAIL);
    inPlace->Release();
    // The COM object outlives its window and still answers, but refuses to open a stream.
    EXPECT_EQ(c.Open(L"127.0.0.1", 5000, 1), E_UNEXPECTED);  // no window any more
    PumpFor(100);
  }
  EXPECT_EQ(canUnload(), S_OK);
}

// A copy of the library loaded, used, freed and loaded again: its window classes go with it, so the
// next load registers its own.
TEST(AvControlSupport, WindowClassesGoWithTheLibrary) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // A copy under another path is a module of its own, so FreeLibrary really unloads it even while
  // the other tests keep the usual library in the process.
  const std::wstring copy = std::wstring(temp) + L"AvControlCopy" + std::to_wstring(GetCurrentProcessId()) + L".dll";
  ASSERT_TRUE(CopyFileW((ProgramFolder() + L"AvControl.dll").c_str(), copy.c_str(), FALSE));
  for (int round = 0; round < 2; ++round) {
    HMODULE library = LoadLibraryW(copy.c_str());
    ASSERT_TRUE(library);
    using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(library, "DllGetClassObject")));
    IClassFactory* factory = nullptr;
    ASSERT_EQ(get(CLSID_AvControl, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    {
      HostedControl c(20, 20, 320, 240, nullptr, factory);
      // The control is built by now, so the factory can go; any object still alive at FreeLibrary
      // would be left without its code.
      factory->Release();
      ASSERT_TRUE(c.ok()) << round;
      ASSERT_EQ(c.Open(L"127.0.0.1", FreePort(), 1), S_OK);
      // At least one paint makes sure the window class was really used before the library goes.
      ASSERT_TRUE(PumpUntil([&] { return c.State().framesPainted >= 1; }));
    }
    WNDCLASSEXW info = {sizeof info};
    EXPECT_TRUE(GetClassInfoExW(library, L"RkAvControlWindow", &info));
    ASSERT_TRUE(FreeLibrary(library));
    // Windows does not remove a library's classes when it unloads. One left behind would point at
    // a window procedure that is gone, and would clash if the second round loads at the same
    // address.
    EXPECT_FALSE(GetClassInfoExW(library, L"RkAvControlWindow", &info)) << round;
  }
  DeleteFileW(copy.c_str());
}

}  // namespace
}  // namespace rk::av::testing

namespace rk::av::testing {
namespace {

// "AVSet.ini" beside the library, read at each open: -1 means no device (nothing tried, nothing
// noted); missing keys mean the default devices, which this machine lacks (noted, the tone sent).
TEST(AvControlSupport, TheSoundPlanComesFromAvSetIniAtEachOpen) {
  const std::wstring ini = ProgramFolder() + L"AVSet.ini";
  HostedControl c(20, 20);
  ASSERT_TRUE(c.ok());
  const LONG port = FreePort();
  const std::string none = "[AVSet]\r\nAudioInDrvIndex=-1\r\nAudioOutDrvIndex=-1\r\nVideoDrvIndex=-1\r\n";
  HANDLE f = CreateFileW(ini.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD wrote = 0;
  WriteFile(f, none.data(), DWORD(none.size()), &wrote, nullptr);
  // Opened without sharing, so the control could not read the file until this handle is closed.
  CloseHandle(f);
  ASSERT_EQ(c.Open(L"127.0.0.1", port, 1), S_OK);
  // Deleted right after the first open, so the second one finds no keys and falls back to the
  // default devices.
  DeleteFileW(ini.c_str());
  std::string j = c.Journal();
  EXPECT_EQ(j.find("no sound output"), std::string::npos) << j;
  EXPECT_EQ(j.find("no sound input"), std::string::npos) << j;
  EXPECT_EQ(j.find("camera"), std::string::npos) << j;  // -1: no camera tried
  EXPECT_FALSE(c.State().playing);
  ASSERT_TRUE(PumpUntil([&] { return c.sink.Count(DISPID_AV_OnVolumeOut) >= 1; }));  // the tone, played to nothing

  // Emptied so that the searches below see only notes from the second open, which follows without
  // a CloseStream.
  ASSERT_EQ(c.test->ClearJournal(), S_OK);
  ASSERT_EQ(c.Open(L"127.0.0.1", port, 1), S_OK);
  j = c.Journal();
  // The note is expected only if nothing plays, so the test also holds on a machine with a sound
  // device.
  if (!c.State().playing) EXPECT_NE(j.find("note no sound output"), std::string::npos) << j;
  if (!c.State().recording) EXPECT_NE(j.find("note no sound input"), std::string::npos) << j;
}

}  // namespace
}  // namespace rk::av::testing

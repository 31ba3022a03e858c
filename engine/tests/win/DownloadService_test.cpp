// The download service on Windows against the local web server: real threads, files, WinINet and
// posted messages, and RoomEngine.dll's export.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/win/DownloadThread.h"
#include "shared/win/WinInetHttp.h"
#include "tests/support/ServerPort.h"

namespace {

std::string Url(const std::string& target) {
  return "http://127.0.0.1:" + std::to_string(rk::test::ServerPort("engineweb")) + target;
}

// A message-only window that records the service's messages.
class Inbox {
 public:
  // The id is the message's wParam and the value its lParam. In a begin message the value is the
  // total size, in a progress message the bytes received so far.
  struct Message {
    UINT message;
    std::uint32_t id;
    std::int32_t value;
  };

  // The window belongs to the thread that makes the inbox, so that thread must pump, or posted
  // messages stay in its queue and nothing is recorded.
  Inbox() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "DownloadTestInbox";
    RegisterClassA(&wc);  // fails harmlessly when already registered
    hwnd_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    // Proc is a static function and finds its inbox through this pointer. Messages that arrive
    // during CreateWindowExA, before it is set, are left to DefWindowProcA.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Inbox() { DestroyWindow(hwnd_); }

  // Window handles have 32 significant bits even in a 64-bit process, so the cut loses nothing;
  // the platform's Post widens the number again.
  std::uint32_t Window() const { return static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(hwnd_)); }

  // Delivers posted messages until done() holds; false after timeoutMs.
  bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 60000) {
    DWORD start = GetTickCount();
    for (;;) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      // Tested after the queue is drained and before the time limit, so a message that arrives at
      // the last moment still counts as success.
      if (done()) return true;
      // Unsigned subtraction gives the right span even when the tick count wraps to zero in
      // between.
      if (GetTickCount() - start > timeoutMs) return false;
      // Wakes for a new message or after 20 ms, because some conditions depend on the clock or on
      // a loaded module and no message announces them.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }
  // Used to show that nothing more arrives. ms must stay below PumpUntil's default limit of 60000,
  // which would otherwise end the wait early.
  void PumpFor(DWORD ms) {
    DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start >= ms; });
  }
  int Count(UINT message, std::uint32_t id) const {
    int n = 0;
    for (const auto& m : messages) n += m.message == message && m.id == id;
    return n;
  }
  // Takes the messages of all tasks in order of arrival, so front() and back() belong to one task
  // just where no other has posted that message.
  std::vector<Message> Of(UINT message) const {
    std::vector<Message> out;
    for (const auto& m : messages)
      if (m.message == message) out.push_back(m);
    return out;
  }

  std::vector<Message> messages;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Relies on the progress message having the lowest number and the failure message the highest,
    // with begin and done between them.
    if (message >= WM_DOWNLOAD_PROGRESS && message <= WM_DOWNLOAD_FAILED) {
      auto* self = reinterpret_cast<Inbox*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
      if (self)
        self->messages.push_back({message, static_cast<std::uint32_t>(wParam), static_cast<std::int32_t>(lParam)});
      return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  HWND hwnd_;
};

DownloadRequest Request(std::uint32_t window, const std::string& file, const std::string& folder,
                        const std::string& url) {
  // At most 255 characters of each text are copied and a longer one is cut without notice. The
  // record is zeroed first, so a shorter text is followed by zeros.
  DownloadRequest r;
  std::memset(&r, 0, sizeof r);
  r.window = window;
  std::strncpy(r.fileName, file.c_str(), 255);
  std::strncpy(r.folder, folder.c_str(), 255);
  std::strncpy(r.url, url.c_str(), 255);
  return r;
}

// True for folders as well as files; the tests use it for both.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A missing file gives -1, which keeps it apart from an empty one, whose size is 0.
std::int64_t SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<none>";
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  CloseHandle(f);
  return bytes;
}

// Byte i must be i % 251. The period does not divide the piece sizes: a lost piece of 30000 shifts
// what follows by 30000 % 251 = 131 and shows at once. An empty body passes, so the caller checks
// the size too.
bool IsPattern(const std::string& body) {
  for (std::size_t i = 0; i < body.size(); ++i)
    if (body[i] != static_cast<char>(i % 251)) return false;
  return true;
}

// How many requests for target the web server has seen.
int ServerHits(const std::string& target) {
  struct Text : rk::IHttpSink {
    std::string body;
    void OnBegin(std::uint64_t) override {}
    bool OnData(const char* d, std::size_t n) override {
      body.append(d, n);
      return true;
    }
  } text;
  rk::WinInetHttpClient client;
  rk::HttpRequest request;
  request.url = Url("/_test/log");
  client.NewTransfer()->Get(request, text);
  int hits = 0;
  // The line end is part of the search, so a target that merely begins with this one is not
  // counted. Tests that count hits put a tag of their own into the address.
  std::string line = "GET " + target + "\n";
  for (std::size_t at = text.body.find(line); at != std::string::npos; at = text.body.find(line, at + 1)) ++hits;
  return hits;
}

// TearDown releases the service before the inbox member is destroyed, so the window still exists
// while running workers are being ended. A test that releases the service itself must set the
// pointer to null.
struct WinDownloadTest : ::testing::Test {
  Inbox inbox;
  IDownLoadService* service = rk::win::NewWin32DownLoadService();
  void TearDown() override {
    if (service) service->Release();
  }
  std::uint32_t Add(const std::string& file, const std::string& folder, const std::string& target) {
    return service->AddTask(Request(inbox.Window(), file, folder, Url(target)));
  }
  // A failure ends the wait as well as a success, so a broken download shows at once instead of
  // after the time limit; the test then checks which of the two came.
  bool WaitEnd(std::uint32_t id, int count = 1) {
    return inbox.PumpUntil([&] {
      return inbox.Count(WM_DOWNLOAD_DONE, id) + inbox.Count(WM_DOWNLOAD_FAILED, id) >= count;
    });
  }
};

TEST_F(WinDownloadTest, FollowsARedirectIntoARelativeTargetAndCreatesTheFolder) {
  ASSERT_NE(rk::test::ServerPort("engineweb"), 0);
  // Leftovers of an earlier run must go first, or the checks for the folder and the file below
  // would prove nothing.
  RemoveDirectoryA("dl_new_folder");
  DeleteFileA("update.exe");
  std::uint32_t id = Add("update.exe", "dl_new_folder", "/_test/redirect/302?to=/update.exe");
  ASSERT_TRUE(WaitEnd(id));
  EXPECT_EQ(inbox.Count(WM_DOWNLOAD_DONE, id), 1);
  // The file lands in the current folder: the request's folder is created but not put in front of
  // the file name.
  EXPECT_EQ(ReadAll("update.exe"), "MZ not really a program\n");
  EXPECT_FALSE(Exists("update.tmp"));
  EXPECT_TRUE(Exists("dl_new_folder"));
  ASSERT_FALSE(inbox.Of(WM_DOWNLOAD_BEGIN).empty());
  // The body is 24 bytes long with its line end; the redirect's own answer must not be announced
  // as the size.
  EXPECT_EQ(inbox.Of(WM_DOWNLOAD_BEGIN).front().value, 24);
  EXPECT_EQ(inbox.Of(WM_DOWNLOAD_PROGRESS).back().value, 24);

  std::uint32_t big = Add("dlw_pattern.bin", "", "/_test/chunked/300000?piece=30000");
  ASSERT_TRUE(WaitEnd(big));
  EXPECT_EQ(inbox.Count(WM_DOWNLOAD_DONE, big), 1);
  std::string body = ReadAll("dlw_pattern.bin");
  EXPECT_EQ(body.size(), 300000u);
  EXPECT_TRUE(IsPattern(body));
  DeleteFileA("dlw_pattern.bin");
}

bool WriteAll(const std::string& path, const std::string& bytes) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
  // A short write counts as failure, so a test never starts from a half-written file.
  return ok && written == bytes.size();
}

TEST_F(WinDownloadTest, MissingFileFailsOnceAndKeepsTheOldTarget) {
  ASSERT_TRUE(WriteAll("dlw_missing.exe", "old"));
  std::uint32_t id = Add("dlw_missing.exe", "", "/no/such/file.exe");
  ASSERT_TRUE(WaitEnd(id));
  // WaitEnd returns at the first end message; the extra time lets a wrongly repeated one arrive
  // and be counted.
  inbox.PumpFor(200);
  EXPECT_EQ(inbox.Count(WM_DOWNLOAD_FAILED, id), 1);
  EXPECT_EQ(inbox.Count(WM_DOWNLOAD_DONE, id), 0);
  EXPECT_EQ(ReadAll("dlw_missing.exe"), "old");
  EXPECT_FALSE(Exists("dlw_missing.tmp"));
  DeleteFileA("dlw_missing.exe");
}

TEST_F(WinDownloadTest, SameUrlGivesOneDownloadUntilItEnds) {
  // Slow enough (about 2 s) that the second request surely comes while the first runs.
  const std::string target = "/_test/bytes/200000?piece=20000&ms=200&tag=dup";
  const DownloadRequest one = Request(inbox.Window(), "dlw_dup1.bin", "", Url(target));
  const DownloadRequest two = Request(inbox.Window(), "dlw_dup2.bin", "", Url(target));
  std::uint32_t first = service->AddTask(one);
  // The requests differ in the file name and share the address, and the address decides: the
  // second gets the running task's id and its own file name is dropped.
  EXPECT_EQ(service->AddTask(two), first);
  ASSERT_TRUE(WaitEnd(first));
  EXPECT_EQ(ServerHits(target), 1);
  EXPECT_FALSE(Exists("dlw_dup2.bin"));

  std::uint32_t second = service->AddTask(two);
  // The inbox still holds the first download's message, so two in total mean the new one has
  // ended, whatever id it was given.
  ASSERT_TRUE(inbox.PumpUntil([&] { return inbox.Of(WM_DOWNLOAD_DONE).size() == 2; }));
  EXPECT_EQ(ServerHits(target), 2);
  EXPECT_EQ(SizeOf("dlw_dup2.bin"), 200000);
  (void)second;
  DeleteFileA("dlw_dup1.bin");
  DeleteFileA("dlw_dup2.bin");
}

TEST_F(WinDownloadTest, CancelReturnsAfterTheWorkerEndedAndPostsNothing) {
  // One piece, then a minute of silence: only the cancel ends it.
  std::uint32_t id = Add("dlw_cancel.bin", "", "/_test/bytes/10000000?piece=1000&ms=60000&tag=cancel");
  // The first progress message shows that the worker is inside the transfer, so the cancel meets a
  // running task and not one that has yet to start.
  ASSERT_TRUE(inbox.PumpUntil([&] { return inbox.Count(WM_DOWNLOAD_PROGRESS, id) > 0; }));
  auto start = std::chrono::steady_clock::now();
  service->CancelTask(id);
  // Far below the 60 s pause of the server, so passing shows that the cancel broke off the wait
  // for data.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // The worker has closed and removed its part.
  EXPECT_FALSE(Exists("dlw_cancel.tmp"));
  inbox.PumpFor(300);
  EXPECT_EQ(inbox.Count(WM_DOWNLOAD_FAILED, id), 0);
  EXPECT_EQ(inbox.Count(WM_DOWNLOAD_DONE, id), 0);
  EXPECT_FALSE(Exists("dlw_cancel.bin"));

  start = std::chrono::steady_clock::now();
  // Cancelling an ended task or an id that was never given out returns without waiting.
  service->CancelTask(id);
  service->CancelTask(0x7777);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(WinDownloadTest, ReleaseWaitsForARunningTask) {
  std::uint32_t id = Add("dlw_release.bin", "", "/_test/bytes/10000000?piece=1000&ms=60000&tag=release");
  ASSERT_TRUE(inbox.PumpUntil([&] { return inbox.Count(WM_DOWNLOAD_PROGRESS, id) > 0; }));
  EXPECT_EQ(service->Release(), 0u);
  // Keeps TearDown from releasing a service that is already gone.
  service = nullptr;
  EXPECT_FALSE(Exists("dlw_release.tmp"));
  inbox.PumpFor(300);
  EXPECT_EQ(inbox.Count(WM_DOWNLOAD_FAILED, id), 0);
}

TEST_F(WinDownloadTest, TemporaryNamesAreOwnAndTheOldTargetStaysUntilTheRename) {
  CreateDirectoryA("dlw_tn", nullptr);
  CreateDirectoryA("dlw_tn\\d.v1", nullptr);
  ASSERT_TRUE(WriteAll("dlw_tn\\b.tmp", "the user's own"));
  ASSERT_TRUE(WriteAll("dlw_tn\\a.zip", "old zip"));
  struct Case {
    const char* target;
    const char* temp;
  } cases[] = {
      {"dlw_tn\\a.zip", "dlw_tn\\a.tmp"},
      {"dlw_tn\\a.rar", "dlw_tn\\a~1.tmp"},  // "a.tmp" is taken by the running download of a.zip
      {"dlw_tn\\b.exe", "dlw_tn\\b~1.tmp"},  // "b.tmp" is the user's
      {"dlw_tn\\noext", "dlw_tn\\noext.tmp"},
      {"dlw_tn\\d.v1\\f", "dlw_tn\\d.v1\\f.tmp"},
      {"dlw_tn\\x.tmp", "dlw_tn\\x.tmp.tmp"},
  };
  // All at once, each sending its first piece and then pausing for a while.
  std::vector<std::uint32_t> ids;
  // Each task is added after the previous one has reported progress, so "a.tmp" exists by the time
  // a.rar picks its name. Three pieces with 400 ms pauses must keep the first task running until
  // the last has begun.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The index makes the addresses differ; with equal ones the later requests would join the
    // first download.
    ids.push_back(Add(cases[i].target, "", "/_test/bytes/3000?piece=1000&ms=400&tag=tn" + std::to_string(i)));
    ASSERT_TRUE(inbox.PumpUntil([&] { return inbox.Count(WM_DOWNLOAD_PROGRESS, ids.back()) > 0; })) << cases[i].target;
  }
  for (const auto& c : cases) EXPECT_TRUE(Exists(c.temp)) << c.temp;
  EXPECT_EQ(ReadAll("dlw_tn\\a.zip"), "old zip");  // until the new one is complete
  for (std::uint32_t id : ids) ASSERT_TRUE(WaitEnd(id));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(inbox.Count(WM_DOWNLOAD_DONE, ids[i]), 1) << cases[i].target;
    EXPECT_EQ(SizeOf(cases[i].target), 3000) << cases[i].target;
    EXPECT_FALSE(Exists(cases[i].temp)) << cases[i].temp;
    DeleteFileA(cases[i].target);
  }
  EXPECT_EQ(ReadAll("dlw_tn\\b.tmp"), "the user's own");
  DeleteFileA("dlw_tn\\b.tmp");
  RemoveDirectoryA("dlw_tn\\d.v1");
  EXPECT_TRUE(RemoveDirectoryA("dlw_tn"));  // nothing else was left in it
}

TEST_F(WinDownloadTest, ARelativeTargetStaysInTheFolderCurrentWhenTheTaskWasAdded) {
  char home[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, home), 0u);
  CreateDirectoryA("dlw_elsewhere", nullptr);
  std::uint32_t id = Add("dlw_rel.bin", "dlw_relsub", "/_test/bytes/3000?piece=1000&ms=300&tag=rel");
  ASSERT_TRUE(inbox.PumpUntil([&] { return inbox.Count(WM_DOWNLOAD_PROGRESS, id) > 0; }));
  // The change comes in mid-transfer, before the rename, so a name resolved again at the end would
  // point into the other folder.
  ASSERT_TRUE(SetCurrentDirectoryA("dlw_elsewhere"));  // as a file dialog may do
  // The result is kept and the old folder restored before it is asserted: a failing ASSERT leaves
  // the test at once, and later tests would run in the wrong folder.
  bool ended = WaitEnd(id);
  ASSERT_TRUE(SetCurrentDirectoryA(home));
  ASSERT_TRUE(ended);
  EXPECT_EQ(inbox.Count(WM_DOWNLOAD_DONE, id), 1);
  EXPECT_EQ(SizeOf("dlw_rel.bin"), 3000);
  EXPECT_FALSE(Exists("dlw_elsewhere\\dlw_rel.bin"));
  DeleteFileA("dlw_rel.bin");
  RemoveDirectoryA("dlw_relsub");
  EXPECT_TRUE(RemoveDirectoryA("dlw_elsewhere"));
}

TEST_F(WinDownloadTest, HundredMegabytesPostABoundedNumberOfProgressMessages) {
  // 104857600 bytes, which still fits the 32-bit value of a progress message.
  const std::int64_t size = 100 * 1024 * 1024;
  auto start = std::chrono::steady_clock::now();
  std::uint32_t id = Add("dlw_big.bin", "", "/_test/bytes/" + std::to_string(size));
  ASSERT_TRUE(WaitEnd(id));
  auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(inbox.Count(WM_DOWNLOAD_DONE, id), 1);
  EXPECT_EQ(SizeOf("dlw_big.bin"), size);
  auto progress = inbox.Of(WM_DOWNLOAD_PROGRESS);
  ASSERT_FALSE(progress.empty());
  // One message per full interval, and two more for those outside the steady pace, such as the
  // first and the last. The time covers the whole wait, so the bound is on the generous side.
  EXPECT_LE(static_cast<long long>(progress.size()), elapsedMs / rk::kDownloadProgressIntervalMs + 2);
  EXPECT_EQ(progress.back().value, size);
  DeleteFileA("dlw_big.bin");
}

// The export, through the library loaded by full path as the program does it.
TEST(RoomEngineDll, ServiceFromTheExportAndUnloadAfterItsWorkers) {
  const char* path = std::getenv("RK_ROOMENGINE_DLL");
  ASSERT_NE(path, nullptr);
  // The first download is complete before the release. The second, known by "dll" in its tag, is
  // released while running: 100 pieces at 1500 ms would take about 150 s, far beyond the 20 s
  // allowed for the unload.
  for (const char* target : {"/_test/bytes/5000", "/_test/bytes/100000?piece=1000&ms=1500&tag=dll"}) {
    SCOPED_TRACE(target);
    HMODULE dll = LoadLibraryA(path);
    ASSERT_NE(dll, nullptr);
    auto create = reinterpret_cast<CreateDownLoadServiceFn>(reinterpret_cast<void*>(GetProcAddress(dll, "CreateDownLoadService")));
    ASSERT_NE(create, nullptr);
    IDownLoadService* service = nullptr;
    create(&service);
    ASSERT_NE(service, nullptr);
    void* same = nullptr;
    EXPECT_EQ(service->QueryInterface(IID_IDownLoadService, &same), S_OK);
    // Gives back the reference QueryInterface added; the one from the export remains, so the later
    // Release returns 0.
    service->Release();

    // A new inbox for each round, so messages of the first cannot satisfy the waits of the second.
    Inbox inbox;
    std::uint32_t id = service->AddTask(Request(inbox.Window(), "dlw_dll.bin", "", Url(target)));
    ASSERT_TRUE(inbox.PumpUntil([&] {
      return inbox.Count(WM_DOWNLOAD_PROGRESS, id) > 0 && (std::strstr(target, "dll") || inbox.Count(WM_DOWNLOAD_DONE, id));
    }));
    EXPECT_EQ(service->Release(), 0u);  // cancels a task still running
    FreeLibrary(dll);
    // Unloaded once the last of its threads has ended, never while one runs.
    EXPECT_TRUE(inbox.PumpUntil([] { return GetModuleHandleA("RoomEngine.dll") == nullptr; }, 20000));
    DeleteFileA("dlw_dll.bin");
    DeleteFileA("dlw_dll.tmp");
  }
}

}  // namespace

// The download service's task list, worker steps, IDs and cancelling, over in-memory fakes.
#include "engine/DownloadService.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/tests/DownloadFakes.h"

namespace {

using rk::test::FakeBody;
using rk::test::FakeDownloadPlatform;
using rk::test::FakeFailure;
using rk::test::FakeResponse;

// Each request carries this handle, so a test can check that posts go to the window named in the
// request.
constexpr std::uint32_t kWindow = 0x1234;

// Zeroing the whole record first leaves a zero after a text, because at most 255 bytes are copied.
// Longer input is cut silently here, so a test that needs a full or unterminated field has to
// write into the record itself.
DownloadRequest Request(const std::string& file, const std::string& folder, const std::string& url) {
  DownloadRequest r;
  std::memset(&r, 0, sizeof r);
  r.window = kWindow;
  std::memcpy(r.fileName, file.data(), std::min<std::size_t>(file.size(), 255));
  std::memcpy(r.folder, folder.data(), std::min<std::size_t>(folder.size(), 255));
  std::memcpy(r.url, url.data(), std::min<std::size_t>(url.size(), 255));
  return r;
}

// The order of these two members matters: members are initialized in declaration order, and the
// service is built from the platform.
struct DownloadServiceTest : ::testing::Test {
  std::shared_ptr<FakeDownloadPlatform> platform = std::make_shared<FakeDownloadPlatform>();
  IDownLoadService* service = rk::NewDownLoadService(platform);

  // Gives access to TaskIds through the concrete class. The cast is unchecked, so it is valid only
  // while service is non-null.
  rk::TDownLoadService& Core() { return *static_cast<rk::TDownLoadService*>(service); }
  // Gives each row of a table test its own files, posts and HTTP scripts. Scripts and failure
  // switches have to be set again afterwards, on the new platform, since the old one is no longer
  // the service's.
  void Restart() {
    service->Release();
    platform = std::make_shared<FakeDownloadPlatform>();
    service = rk::NewDownLoadService(platform);
  }

  void TearDown() override {
    // A test that has already given up its last reference sets service to null, which prevents a
    // second release here.
    if (service) service->Release();
    // Opens the gate of a worker still waiting and joins the threads, so none runs on after its
    // test.
    platform->JoinAll();
  }
  // Waits until the task has left the list (its worker's last step).
  bool WaitUntilGone(std::uint32_t id) {
    // Leaving the list is not announced by a message, so this polls: 2000 rounds of 5 ms, about 10
    // s, the same limit as the platform's WaitFor. Tests need both waits, because the last message
    // is posted while the task is still listed.
    for (int i = 0; i < 2000; ++i) {
      auto ids = Core().TaskIds();
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Keeps the order of posting, so tests can compare whole sequences and not just counts.
  std::vector<std::uint32_t> MessagesOf(std::uint32_t id) {
    std::vector<std::uint32_t> out;
    for (const auto& p : platform->Posts())
      if (p.id == id) out.push_back(p.message);
    return out;
  }
};

TEST(DownloadTempPath, ReplacesTheExtension) {
  struct Case {
    const char* target;
    const char* temp;
  } cases[] = {
      {"a.exe", "a.tmp"},
      {"noext", "noext.tmp"},
      {"d.v1\\f", "d.v1\\f.tmp"},
      {"d.v1/f", "d.v1/f.tmp"},
      {"C:a", "C:a.tmp"},
      {"x.tmp", "x.tmp.tmp"},
      {"X.TMP", "X.TMP.tmp"},
      {"a.b.c", "a.b.tmp"},
      {"a.", "a.tmp"},
      {"C:\\dir.x\\update.exe", "C:\\dir.x\\update.tmp"},
      {"a.b\x95\\c", "a.tmp"},  // the '\' is the trail byte of a GBK character, not a separator
      {"\xD6\xD0.exe", "\xD6\xD0.tmp"},
  };
  // Only a dot in the last path component starts an extension, so the dot in "d.v1\f" is left
  // alone. A target already ending in .tmp, in either case, gets a second one, since replacing it
  // would name the target itself.
  for (const auto& c : cases) EXPECT_EQ(rk::DownloadTempPath(c.target), c.temp) << c.target;
  // The number tells apart tasks whose plain temporary names would collide. Here too the result
  // must differ from the target: "x.tmp" with 12 can drop its extension, but "x~3.tmp" with 3
  // would give itself back, so it becomes "x~3~3.tmp".
  EXPECT_EQ(rk::DownloadTempPath("C:\\d\\a.zip", 1), "C:\\d\\a~1.tmp");
  EXPECT_EQ(rk::DownloadTempPath("x.tmp", 12), "x~12.tmp");
  EXPECT_EQ(rk::DownloadTempPath("x~3.tmp", 3), "x~3~3.tmp");
}

TEST_F(DownloadServiceTest, DownloadsIntoTheTargetAndReports) {
  // Ten bytes in pieces of four arrive as 4, 4 and 2, so the file is put together from several
  // writes.
  platform->http.Script("http://h/u.exe", FakeBody("0123456789", 4));
  platform->PutFile("dl\\u.exe", "old");
  std::uint32_t id = service->AddTask(Request("dl\\u.exe", "dl", "http://h/u.exe"));
  ASSERT_TRUE(platform->WaitFor(WM_DOWNLOAD_DONE, id));
  // DONE is posted before the worker's last step; waiting for that step means a stray later
  // message would be seen below.
  ASSERT_TRUE(WaitUntilGone(id));

  EXPECT_EQ(platform->FileText("dl\\u.exe"), "0123456789");
  EXPECT_FALSE(platform->HasFile("dl\\u.tmp"));
  EXPECT_TRUE(platform->HasFolder("dl"));
  std::vector<rk::test::Posted> posts = platform->Posts();
  ASSERT_FALSE(posts.empty());
  for (const auto& p : posts) {
    EXPECT_EQ(p.window, kWindow);
    EXPECT_EQ(p.id, id);
  }
  EXPECT_EQ(posts.front().message, WM_DOWNLOAD_BEGIN);
  // BEGIN carries the announced size, PROGRESS the bytes received so far.
  EXPECT_EQ(posts.front().value, 10);
  EXPECT_EQ(posts.back().message, WM_DOWNLOAD_DONE);
  auto progress = platform->PostsOf(WM_DOWNLOAD_PROGRESS);
  ASSERT_FALSE(progress.empty());
  // The fake clock stands still in this test, so the closing message with the full count cannot
  // depend on the throttle interval having passed.
  EXPECT_EQ(progress.back().value, 10);
  EXPECT_TRUE(platform->PostsOf(WM_DOWNLOAD_FAILED).empty());
}

TEST_F(DownloadServiceTest, EveryFailurePostsOneFailureAndKeepsTheOldTarget) {
  // Delivers its pieces and only then fails, so there is a partly written temporary file to
  // remove.
  FakeResponse cutShort = FakeBody("abcdef", 2);
  cutShort.outcome = rk::HttpOutcome::Failed;
  struct Case {
    const char* name;
    FakeResponse response;
    std::function<void(FakeDownloadPlatform&)> setUp;
    const char* file;
    const char* tempLeft;  // content of the temporary file afterwards, nullptr: none
  } cases[] = {
      {"missing", FakeFailure(404), nullptr, "t1.exe", nullptr},
      {"cut short", cutShort, nullptr, "t2.exe", nullptr},
      {"temp not creatable", FakeBody("x"), [](auto& p) { p.failCreate.insert("t3.tmp"); }, "t3.exe", nullptr},
      // The complete file stays under its temporary name.
      {"rename fails", FakeBody("xyz"), [](auto& p) { p.failRename.insert("t4.exe"); }, "t4.exe", "xyz"},
      {"write fails", FakeBody("abcdef", 2), [](auto& p) { p.failWriteBeyond = 3; }, "t5.exe", nullptr},
      {"close fails", FakeBody("abcdef", 2), [](auto& p) { p.failClose = true; }, "t6.exe", nullptr},
      {"no file name", FakeBody("x"), nullptr, "", nullptr},
      {"no worker", FakeBody("x"), [](auto& p) { p.failStart = true; }, "", nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    platform->http.Script("http://h/f", c.response);
    // Must come before AddTask, which may already consult these switches. With failWriteBeyond at
    // 3, the first two bytes fit (0 + 2), the next two do not (2 + 2 = 4), and the download fails
    // with a part on disk.
    if (c.setUp) c.setUp(*platform);
    if (*c.file) platform->PutFile(c.file, "old");
    std::uint32_t id = service->AddTask(Request(c.file, "", "http://h/f"));
    // Even when no worker can be started the caller gets a usable ID and learns of the failure by
    // message, as in the other cases.
    ASSERT_NE(id, 0u);
    // WaitFor also looks at posts already recorded, so it does not matter if the failure was
    // posted before AddTask returned.
    ASSERT_TRUE(platform->WaitFor(WM_DOWNLOAD_FAILED, id));
    ASSERT_TRUE(WaitUntilGone(id));
    EXPECT_EQ(platform->PostsOf(WM_DOWNLOAD_FAILED).size(), 1u);
    EXPECT_TRUE(platform->PostsOf(WM_DOWNLOAD_DONE).empty());
    // Without a file name there is no target or temporary path to look at.
    if (*c.file) {
      EXPECT_EQ(platform->FileText(c.file), "old");
      std::string temp = rk::DownloadTempPath(c.file);
      EXPECT_EQ(platform->FileText(temp), c.tempLeft ? c.tempLeft : "<none>");
    }
  }
}

TEST_F(DownloadServiceTest, SameUrlSharesTheRunningTaskOnly) {
  platform->http.Script("http://h/a", FakeBody("A"));
  platform->http.Script("http://h/b", FakeBody("B"));
  // Keeps the first task running while the others are added; otherwise it could end early and
  // there would be nothing to share.
  platform->http.Hold("http://h/a");
  std::uint32_t first = service->AddTask(Request("a1", "", "http://h/a"));
  ASSERT_TRUE(platform->http.WaitForHeld(1));
  // The second request gets the running task's ID, and its own file name is dropped: the data goes
  // to "a1", and "a2" is not created.
  EXPECT_EQ(service->AddTask(Request("a2", "", "http://h/a")), first);
  EXPECT_NE(service->AddTask(Request("b", "", "http://h/b")), first);
  EXPECT_NE(service->AddTask(Request("a3", "", "http://h/A")), first);  // case-sensitive
  platform->http.Release("http://h/a");
  ASSERT_TRUE(platform->WaitFor(WM_DOWNLOAD_DONE, first));
  ASSERT_TRUE(WaitUntilGone(first));
  EXPECT_EQ(platform->FileText("a1"), "A");
  EXPECT_FALSE(platform->HasFile("a2"));

  service->AddTask(Request("a2", "", "http://h/a"));
  ASSERT_TRUE(platform->WaitForCount(WM_DOWNLOAD_DONE, 3));  // a1, b and a2
  EXPECT_EQ(platform->FileText("a2"), "A");
  auto requests = platform->http.Requests();
  // One request for the shared task and one for the later download; the joined call made none.
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "http://h/a"), 2);
}

TEST_F(DownloadServiceTest, TheSameUrlAgainOnTheLastMessageStartsANewDownload) {
  struct Case {
    const char* name;
    FakeResponse response;
    std::uint32_t last;
  } cases[] = {
      {"done", FakeBody("R"), WM_DOWNLOAD_DONE},
      {"failed", FakeFailure(500), WM_DOWNLOAD_FAILED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    platform->http.Script("http://h/r", c.response);
    // Set before the task starts, so its last message cannot slip past. Post records the message
    // and then blocks, which lets the test see it while the task is still in the list.
    platform->HoldPostsOf(c.last);  // the worker stays between its last message and its end
    std::uint32_t first = service->AddTask(Request("r.exe", "", "http://h/r"));
    ASSERT_TRUE(platform->WaitFor(c.last, first));
    // A caller that retries or fetches again as soon as it hears of the end.
    std::uint32_t again = service->AddTask(Request("r.exe", "", "http://h/r"));
    // Sharing the first task here would leave the caller waiting, since that task has no further
    // message to send.
    EXPECT_NE(again, first);
    // Frees both workers: the second would also stop at its own last message.
    platform->ReleasePosts();
    ASSERT_TRUE(platform->WaitFor(c.last, again));
    ASSERT_TRUE(WaitUntilGone(first));
    ASSERT_TRUE(WaitUntilGone(again));
    EXPECT_EQ(platform->http.Requests().size(), 2u);
    EXPECT_EQ(platform->PostsOf(c.last).size(), 2u);
  }
}

TEST_F(DownloadServiceTest, IdsAreUniqueAmongLiveTasksEvenWithinOneTick) {
  // The clock does not advance here, so the tick alone cannot tell the tasks apart. Counting up
  // from 0xFFFFFFFE reaches 0 at the third value, which has to be skipped.
  platform->tick = 0xFFFFFFFE;  // wraps through 0, which is never an ID
  std::set<std::uint32_t> ids;
  for (int i = 0; i < 5; ++i) {
    std::string url = "http://h/" + std::to_string(i);
    // Uniqueness is promised among live tasks only, so all five must still be running when the IDs
    // are compared.
    platform->http.Hold(url);
    ids.insert(service->AddTask(Request("f" + std::to_string(i), "", url)));
  }
  EXPECT_EQ(ids.size(), 5u);
  EXPECT_EQ(ids.count(0), 0u);
  EXPECT_EQ(Core().TaskIds().size(), 5u);
}

TEST_F(DownloadServiceTest, CancelWaitsForTheWorkerAndPostsNothing) {
  platform->http.Script("http://h/slow", FakeBody("part", 2));
  // With afterPieces the transfer stops once its data has been delivered, so "part" is already in
  // the temporary file when the cancel comes.
  platform->http.Hold("http://h/slow", /*afterPieces=*/true);
  platform->PutFile("s.exe", "old");
  std::uint32_t id = service->AddTask(Request("s.exe", "", "http://h/slow"));
  ASSERT_TRUE(platform->http.WaitForHeld(1));
  EXPECT_EQ(platform->FileText("s.exe"), "old");  // kept while the new one comes in
  EXPECT_EQ(platform->FileText("s.tmp"), "part");
  service->CancelTask(id);
  // Returned only after the worker's last step: the task has left the list.
  EXPECT_TRUE(Core().TaskIds().empty());
  EXPECT_EQ(platform->WorkersRunning(), 0u);
  EXPECT_TRUE(platform->PostsOf(WM_DOWNLOAD_FAILED).empty());
  EXPECT_TRUE(platform->PostsOf(WM_DOWNLOAD_DONE).empty());
  EXPECT_EQ(platform->FileText("s.exe"), "old");
  EXPECT_FALSE(platform->HasFile("s.tmp"));  // the part is removed

  // A finished or unknown ID must be ignored, since a task can end just before its caller cancels
  // it.
  service->CancelTask(id);  // no longer running
  service->CancelTask(12345);
}

// A transfer whose read is under way when the cancel comes: it delivers that piece, then stops.
class LateTransfer : public rk::IHttpTransfer {
 public:
  explicit LateTransfer(std::atomic<int>& late) : late_(late) {}
  // Runs on the worker's thread: reports a size of 4, delivers two bytes, then blocks until Cancel
  // is called from the test's thread.
  rk::HttpResult Get(const rk::HttpRequest&, rk::IHttpSink& sink) override {
    sink.OnBegin(4);
    sink.OnData("ab", 2);
    {
      // The inner scope releases the lock before the sink is called again, so the sink never runs
      // under it. Waiting on a flag means a Cancel that comes first is not lost.
      std::unique_lock<std::mutex> hold(lock_);
      waiting_ = true;
      changed_.notify_all();
      changed_.wait(hold, [&] { return cancelled_; });
    }
    // Stores 1 if the sink took the piece and 0 if it refused; the test's initial -1 would mean
    // this point was not reached.
    late_ = sink.OnData("cd", 2) ? 1 : 0;
    rk::HttpResult r;
    r.outcome = rk::HttpOutcome::Cancelled;
    return r;
  }
  // Only sets the flag and wakes Get; it does not wait for Get to return.
  void Cancel() override {
    std::lock_guard<std::mutex> hold(lock_);
    cancelled_ = true;
    changed_.notify_all();
  }
  bool WaitUntilWaiting() {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return waiting_; });
  }
 private:
  std::atomic<int>& late_;  // what the sink answered to the late piece (the test's)
  std::mutex lock_;
  std::condition_variable changed_;
  bool waiting_ = false, cancelled_ = false;
};

TEST_F(DownloadServiceTest, NothingIsPostedOnceTheCancelTookEffect) {
  LateTransfer* transfer = nullptr;  // alive until the task ends
  std::atomic<int> late{-1};
  // The lambda refers to locals of the test. They outlive its use because CancelTask returns only
  // after the worker has ended.
  platform->newTransfer = [&] {
    auto t = std::make_unique<LateTransfer>(late);
    transfer = t.get();
    return t;
  };
  platform->tickStep = 1000;  // no progress message is held back by the throttle
  std::uint32_t id = service->AddTask(Request("late.bin", "", "http://h/late"));
  // Can hold right after AddTask only if the transfer is created inside that call and not later on
  // the worker.
  ASSERT_NE(transfer, nullptr);
  // Once this returns, both early sink calls are complete, so the exact message list can be
  // compared without a race.
  ASSERT_TRUE(transfer->WaitUntilWaiting());
  ASSERT_EQ(MessagesOf(id), (std::vector<std::uint32_t>{WM_DOWNLOAD_BEGIN, WM_DOWNLOAD_PROGRESS}));
  service->CancelTask(id);
  // The unchanged list shows that the late piece caused no progress message and the cancel no
  // failure message.
  EXPECT_EQ(MessagesOf(id), (std::vector<std::uint32_t>{WM_DOWNLOAD_BEGIN, WM_DOWNLOAD_PROGRESS}));
  EXPECT_EQ(late, 0);  // the sink refuses what comes after the cancel
  EXPECT_FALSE(platform->HasFile("late.tmp"));
}

TEST_F(DownloadServiceTest, PathsAreTakenFromTheFolderCurrentWhenTheTaskWasAdded) {
  // The worker is held until something waits for it, which guarantees that the folder changes
  // between AddTask and the worker's first step.
  platform->gateWorkers = true;
  platform->http.Script("http://h/rel", FakeBody("rel"));
  std::uint32_t id = service->AddTask(Request("sub\\rel.bin", "sub", "http://h/rel"));
  platform->SetCurrentFolder("D:\\elsewhere\\");  // say, a file dialog, before the worker runs
  // Opens the gate and waits for the worker to end, so everything below is final.
  platform->JoinAll();
  EXPECT_EQ(platform->PostsOf(WM_DOWNLOAD_DONE).size(), 1u);
  EXPECT_EQ(platform->FileText("C:\\cur\\sub\\rel.bin"), "rel");
  EXPECT_TRUE(platform->HasFolder("C:\\cur\\sub"));
  // A name on D: would mean that a path had been resolved on the worker, after the change of
  // folder.
  for (const auto& name : platform->FileNames()) EXPECT_EQ(name.rfind("D:", 0), std::string::npos) << name;
  EXPECT_FALSE(platform->HasFolder("D:\\elsewhere\\sub"));
  (void)id;
}

TEST_F(DownloadServiceTest, TemporaryNamesAreNeverSharedNorTakenFromTheUser) {
  // "b.exe" would normally use this name; an existing file makes the service move on to "b~1.tmp".
  platform->PutFile("b.tmp", "the user's own");
  const char* const targets[] = {"a.zip", "a.rar", "b.exe", "c.tmp", "c.zip"};
  for (std::size_t i = 0; i < std::size(targets); ++i) {
    std::string url = std::string("http://h/") + targets[i];
    platform->http.Script(url, FakeBody(std::string("body of ") + targets[i]));
    // Each task stops with its temporary file written but not yet renamed, so all five names are
    // in use together.
    platform->http.Hold(url, /*afterPieces=*/true);
    service->AddTask(Request(targets[i], "", url));
    // Fixes who chooses first: "a.zip" has taken "a.tmp" before "a.rar" looks for a name and gets
    // "a~1.tmp".
    ASSERT_TRUE(platform->http.WaitForHeld(i + 1));  // one after the other, in this order
  }
  // All five are written at once, each into a file of its own.
  EXPECT_EQ(platform->FileText("a.tmp"), "body of a.zip");
  EXPECT_EQ(platform->FileText("a~1.tmp"), "body of a.rar");
  EXPECT_EQ(platform->FileText("b~1.tmp"), "body of b.exe");
  EXPECT_EQ(platform->FileText("c.tmp.tmp"), "body of c.tmp");
  EXPECT_EQ(platform->FileText("c~1.tmp"), "body of c.zip");  // "c.tmp" is another task's target
  for (const char* t : targets) platform->http.Release(std::string("http://h/") + t);
  ASSERT_TRUE(platform->WaitForCount(WM_DOWNLOAD_DONE, 5));
  platform->JoinAll();
  for (const char* t : targets) EXPECT_EQ(platform->FileText(t), std::string("body of ") + t);
  EXPECT_EQ(platform->FileText("b.tmp"), "the user's own");
  EXPECT_EQ(platform->FileNames().size(), 6u);  // the five targets and the user's file
}

TEST_F(DownloadServiceTest, CancelBeforeTheWorkerRunsIsHonoured) {
  platform->gateWorkers = true;
  platform->http.Script("http://h/x", FakeBody("x"));
  std::uint32_t id = service->AddTask(Request("x.exe", "", "http://h/x"));
  // Waiting for the worker is what opens its gate, so the cancel must be marked before the wait;
  // the worker then finds it at its start and makes no request.
  service->CancelTask(id);
  EXPECT_TRUE(platform->http.Requests().empty());
  EXPECT_TRUE(platform->Posts().empty());
  EXPECT_FALSE(platform->HasFile("x.tmp"));
  EXPECT_TRUE(Core().TaskIds().empty());
}

TEST_F(DownloadServiceTest, ReleaseCancelsAndWaitsForEveryTask) {
  for (const char* url : {"http://h/1", "http://h/2"}) {
    platform->http.Script(url, FakeBody("data"));
    // Held before any piece is delivered, so not even a BEGIN has been posted when the service is
    // released.
    platform->http.Hold(url);
    service->AddTask(Request(std::string(url).substr(9) + ".bin", "", url));
  }
  ASSERT_TRUE(platform->http.WaitForHeld(2));
  // Zero means this was the last reference. The call must cancel and join the workers before
  // returning, as they would otherwise go on using a service that is gone.
  EXPECT_EQ(service->Release(), 0u);
  // Keeps TearDown from releasing it again.
  service = nullptr;
  EXPECT_EQ(platform->WorkersRunning(), 0u);
  EXPECT_TRUE(platform->Posts().empty());
}

TEST_F(DownloadServiceTest, ProgressIsThrottled) {
  std::string body(100000, 'z');
  platform->http.Script("http://h/big", FakeBody(body, 100));  // 1000 pieces
  // Time passes only when the clock is read, so the result does not depend on the machine's speed.
  // With one reading per piece the download lasts about 1000 ms.
  platform->tickStep = 1;  // one millisecond passes per clock reading
  std::uint32_t id = service->AddTask(Request("big", "", "http://h/big"));
  ASSERT_TRUE(platform->WaitFor(WM_DOWNLOAD_DONE, id));
  auto progress = platform->PostsOf(WM_DOWNLOAD_PROGRESS);
  // The range allows for a different number of clock readings per piece, yet stays far below one
  // message for each of the 1000 pieces.
  EXPECT_GE(progress.size(), 5u);
  EXPECT_LE(progress.size(), 15u);
  EXPECT_EQ(progress.back().value, 100000);
  // Strictly rising values also rule out posting the final count twice.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i].value, progress[i - 1].value);
}

TEST_F(DownloadServiceTest, SizesBeyondTheMessageRangeSaturate) {
  FakeResponse huge = FakeBody("abc");
  // The message value is a signed 32-bit number. Plain truncation of 5000000000 would give
  // 705032704, so the size is capped at 0x7FFFFFFF. DONE after three bytes shows that success
  // follows the transfer's outcome, not a comparison with the announced size.
  huge.total = 5000000000ull;  // announced; the fake delivers three bytes and succeeds
  platform->http.Script("http://h/huge", huge);
  std::uint32_t id = service->AddTask(Request("huge", "", "http://h/huge"));
  ASSERT_TRUE(platform->WaitFor(WM_DOWNLOAD_DONE, id));
  EXPECT_EQ(platform->PostsOf(WM_DOWNLOAD_BEGIN).at(0).value, 0x7FFFFFFF);
}

TEST_F(DownloadServiceTest, TextsAreCutToTheirFields) {
  DownloadRequest r = Request("f", "", "");
  std::memset(r.url, 'u', sizeof r.url);  // no terminator at all
  service->AddTask(r);
  // Waiting for the first task to fail before adding the second fixes the order of the recorded
  // requests.
  ASSERT_TRUE(platform->WaitForCount(WM_DOWNLOAD_FAILED, 1));
  DownloadRequest g = Request("g", "", "");
  std::memset(g.url, 'v', 254);
  // The lead byte lands at index 254 and the trail byte at 255. A plain cut to 255 bytes would
  // keep half a character, so the text ends at 254.
  std::memcpy(g.url + 254, "\xD6\xD0", 2);  // a double-byte character across the 255-byte cut
  service->AddTask(g);
  ASSERT_TRUE(platform->WaitForCount(WM_DOWNLOAD_FAILED, 2));
  auto requests = platform->http.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], std::string(255, 'u'));
  EXPECT_EQ(requests[1], std::string(254, 'v'));
}

TEST_F(DownloadServiceTest, ComIdentity) {
  void* p = nullptr;
  EXPECT_EQ(service->QueryInterface(IID_IDownLoadService, &p), S_OK);
  EXPECT_EQ(p, service);
  EXPECT_EQ(service->QueryInterface(IID_IUnknown, &p), S_OK);
  const GUID other = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  // A refused interface must clear the output pointer and add no reference, or the counts below
  // would be off.
  EXPECT_EQ(service->QueryInterface(other, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(service->QueryInterface(IID_IDownLoadService, nullptr), E_POINTER);
  EXPECT_EQ(service->Noop(), 0);
  // One reference from creation and two from the successful queries make three, so these releases
  // return 2 and 1. TearDown gives back the last.
  EXPECT_EQ(service->Release(), 2u);
  EXPECT_EQ(service->Release(), 1u);
}

}  // namespace

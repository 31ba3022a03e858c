/*
 * Runs the update procedure from StartUpdate to its end against scripted HTTP answers and real
 * files in a temporary folder. A test serves a list and its files, lets Run or Tick play the
 * window's timer while the worker downloads, then looks at the folder, the request log and what
 * the view recorded. The poll decisions are also checked alone as a table, and the Downloader
 * tests cover stopping and exceptions without the procedure. Answers must be served before the
 * start, and the view must be reset between cases because its flags and lists accumulate.
 */
#include "updater/UpdateProcedure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "shared/Md5.h"
#include "updater/tests/UpdateFakes.h"

namespace rk::updater {
namespace {

using test::FakeHttp;
using test::FakeResponse;
using test::NativeFiles;
using test::RecordingView;
using test::TempFolder;

// Step -1 is a phase that ended well and -2 one that failed. A failed list still launches the
// lobby, while failed files offer the Start button.
TEST(UpdateProcedure, PollDecisionTable) {
  using A = PollAction;
  struct Case {
    UpdatePhase phase;
    std::int32_t step;
    std::uint64_t expected, downloaded;
    bool setProgress;
    float progress;
    bool kill;
    A::Next next;
  };
  const UpdatePhase L = UpdatePhase::List, F = UpdatePhase::Files;
  // Progress is downloaded / expected and is not limited here: 100 / 400 = 0.25, 600 / 400 = 1.5.
  // The last row exceeds 4294967295, so counting in 32 bits would give a wrong fraction.
  const Case cases[] = {
      {L, 0, 0, 0, true, 0.0f, false, A::None},
      {L, 1, 500, 250, true, 0.0f, false, A::None},  // the list phase keeps the bar at 0
      {L, -1, 500, 500, true, 0.0f, true, A::AnalyzeList},
      {L, -2, 0, 0, true, 0.0f, true, A::LaunchHall},
      {F, 0, 0, 0, false, 0.0f, false, A::None},  // nothing expected: the bar is left alone
      {F, 3, 400, 100, true, 0.25f, false, A::None},
      {F, 3, 400, 600, true, 1.5f, false, A::None},  // the bar clamps
      {F, -1, 400, 400, true, 1.0f, true, A::LaunchHall},
      {F, -2, 400, 100, true, 0.25f, true, A::ShowStart},
      {F, -2, 5000000000ull, 2500000000ull, true, 0.5f, true, A::ShowStart},  // totals beyond 32 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << int(c.phase) << " step " << c.step);
    const A a = DecidePoll(c.phase, {c.step, "", c.expected, c.downloaded});
    EXPECT_EQ(a.setProgress, c.setProgress);
    // Without setProgress the progress value has no meaning and is not compared.
    if (a.setProgress) {
      EXPECT_FLOAT_EQ(a.progress, c.progress);
    }
    EXPECT_EQ(a.killTimer, c.kill);
    EXPECT_EQ(a.next, c.next);
  }
}

std::string Hex(const std::string& bytes) { return Md5::HexOf(bytes); }

// Gives each test its own folder, server and view. Run keeps the final job state in the fixture; a
// test that needs the procedure itself builds one and calls Tick.
class UpdateRun : public testing::Test {
 protected:
  UpdateRun() {
    settings = ComposeUpdaterSettings(dir.path() + "/KytUpdater.exe", "C:\\elsewhere",
                                      {std::nullopt, std::nullopt, std::nullopt, std::string("up"), std::nullopt});
    // The launch is reported as an error when the lobby is absent, so it is put there for all
    // tests and removed by the one that wants the error.
    dir.Write("Hall.exe", "lobby");
  }

  // The addresses are spelled out rather than built with ListUrl or FileUrl, so an error in those
  // ends as "not found" instead of agreeing with itself.
  void ServeList(const std::string& text) { http.Serve("http://up/update/26/update/updateV.zip", {200, text}); }
  // The name goes into the address unescaped, so give it with "/" and without characters that need
  // escaping.
  void ServeFile(const std::string& name, FakeResponse r) {
    http.Serve("http://up/update/26/update/v/" + name + ".zip", std::move(r));
  }
  // The caller states the size; it is not taken from the content. Entry("new", "a.dll", 3) gives
  // the digest of "new", then "|a.dll|3" and LF.
  static std::string Entry(const std::string& content, const std::string& name, std::size_t size) {
    return Hex(content) + "|" + name + "|" + std::to_string(size) + "\n";
  }

  // Starts the procedure and ticks the poll until it stops polling.
  void Run() {
    // The one view object serves both as the window and as the lobby starter.
    UpdateProcedure procedure(settings, http, files, view, view);
    procedure.StartUpdate();
    Tick(procedure);
    // Read before the procedure goes out of scope, because the tests look at the outcome after Run
    // has returned.
    last = procedure.Job()->Read();
    status = last.status;
  }
  // Stands in for the window's timer: OnTimer runs on this thread, as it would on the window's.
  // The list phase kills the timer and the file phase arms it again within the same OnTimer call,
  // so the loop carries on across the change and ends only when nothing is left to poll.
  void Tick(UpdateProcedure& procedure) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (view.timerArmed && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      procedure.OnTimer();
    }
    // Leaves only Tick, not the calling test, so the checks after it still run.
    ASSERT_FALSE(view.timerArmed) << "the procedure did not end";
  }
  // The fake logs requests before answering, so a refused or failed one counts as fetched too.
  bool Fetched(const std::string& name) const {
    for (const auto& url : http.Requests())
      if (url == "http://up/update/26/update/v/" + name + ".zip") return true;
    return false;
  }
  // Wants exactly one start, with the install folder as the working folder, and the window closed
  // after it.
  bool LobbyStarted() const {
    return view.quit && view.started.size() == 1 && view.started[0] == settings.lobbyPath + "|" + dir.path();
  }

  TempFolder dir;
  UpdaterSettings settings;
  FakeHttp http;
  NativeFiles files;
  RecordingView view;
  // Set by Run only; tests that call Tick themselves ask the procedure's job.
  std::string status;
  JobSnapshot last;
};

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(UpdateRun, ChangedAndMissingFilesAreReplacedUnchangedOnesNotFetched) {
  dir.Write("a.dll", "old");
  dir.Write("b.dll", "same");
  // One entry with another digest than the installed file, one that is equal, and one that is
  // absent together with its folder. b.dll is not served, so fetching it would also fail the run.
  ServeList(";list\n" + Entry("new", "a.dll", 3) + Entry("same", "b.dll", 4) + Entry("fresh", "sub/c.dll", 5));
  ServeFile("a.dll", {200, "new"});
  ServeFile("sub/c.dll", {200, "fresh"});
  Run();
  EXPECT_EQ(dir.Read("a.dll"), "new");
  EXPECT_EQ(dir.Read("sub/c.dll"), "fresh");
  EXPECT_EQ(dir.Read("b.dll"), "same");
  EXPECT_FALSE(Fetched("b.dll"));
  EXPECT_FALSE(dir.Exists("updateV.zip")) << "the list is deleted after reading";
  EXPECT_FALSE(dir.Exists("a.dll.kytpart"));
  EXPECT_EQ(status, "更新全部完成！");
  EXPECT_TRUE(LobbyStarted());
  EXPECT_TRUE(view.barShown);
  EXPECT_GT(view.repaints, 1);
  ASSERT_FALSE(view.progress.empty());
  EXPECT_FLOAT_EQ(view.progress.back(), 1.0f);
  for (const auto& r : http.FullRequests()) {
    EXPECT_EQ(r.userAgent, "KytUpdate");
    EXPECT_EQ(r.headers, std::vector<std::string>{"Accept: */*"});
  }
}

TEST_F(UpdateRun, AFileThatFailsItsCheckLeavesTheInstalledFileIntact) {
  struct Case {
    const char* what;
    FakeResponse response;
    const char* failure;
  };
  // The listed file has 9 bytes. In the "cut off" case four of them arrive before the connection
  // breaks. The number in brackets is the transfer's error code; the 404 answer carries code 0 and
  // shows none.
  const Case cases[] = {
      {"one byte short", {200, "12345678"}, "失败:文件校验错误"},
      {"one byte long", {200, "1234567890"}, "失败:文件校验错误"},
      {"same size, other bytes", {200, "123456780"}, "失败:文件校验错误"},
      {"cut off", {200, "123456789", 4}, "失败:无法读取该文件(12030)"},
      {"not found", {404, "gone"}, "失败:无法连接到该文件"},
      {"closed port", {200, "", std::string::npos, true}, "失败:无法连接到该文件(12029)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view = RecordingView{};
    dir.Write("a.dll", "installed");
    ServeList(Entry("123456789", "a.dll", 9));
    ServeFile("a.dll", c.response);
    Run();
    EXPECT_EQ(dir.Read("a.dll"), "installed");
    EXPECT_FALSE(dir.Exists("a.dll.kytpart"));
    // Only the end is compared, since the status text begins with what was being done.
    EXPECT_EQ(status.substr(status.size() - std::string(c.failure).size()), c.failure) << status;
    EXPECT_TRUE(view.startShown);
    EXPECT_FALSE(view.quit);
    EXPECT_TRUE(view.started.empty());
  }
}

TEST_F(UpdateRun, ListPhaseEndsStartTheLobby) {
  struct Case {
    const char* what;
    FakeResponse list;
    const char* status;
  };
  // An empty body counts as a failed fetch with no reason after the colon. A list of comments and
  // a void list both pass the fetch and then yield nothing to download, so their texts are the
  // same.
  const Case cases[] = {
      {"empty list", {200, ""}, "正在获取更新信息，请稍候..失败:"},
      {"comments only", {200, ";nothing\n"}, "获取更新信息完成，开始分析更新.."},
      {"void list", {200, "garbage\n"}, "获取更新信息完成，开始分析更新.."},
      {"closed port", {200, "", std::string::npos, true}, "正在获取更新信息，请稍候..失败:无法连接到该文件(12029)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view = RecordingView{};
    http.Serve("http://up/update/26/update/updateV.zip", c.list);
    Run();
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(LobbyStarted());
    EXPECT_FALSE(view.startShown);
  }
}

TEST_F(UpdateRun, StartAfterAFailureRunsTheWholeProcedureAgain) {
  ServeList(Entry("new", "a.dll", 3));
  ServeFile("a.dll", {500, ""});
  UpdateProcedure procedure(settings, http, files, view, view);
  procedure.StartUpdate();
  Tick(procedure);
  ASSERT_TRUE(view.startShown);
  // Replaces the 500 answer, so the second attempt can succeed.
  ServeFile("a.dll", {200, "new"});
  // The same procedure object is used again; it must go back to the list phase instead of resuming
  // with the old entries.
  procedure.StartUpdate();
  EXPECT_EQ(procedure.Phase(), UpdatePhase::List);
  Tick(procedure);
  EXPECT_EQ(dir.Read("a.dll"), "new");
  EXPECT_TRUE(LobbyStarted());
}

TEST_F(UpdateRun, TheUpdaterReceivesItsNewVersionBesideItselfOnce) {
  dir.Write("KytUpdater.exe", "v1");
  // The digest is that of the new version, which differs from the running v1. The download lands
  // in KytUpdater.exe.new and the running program is left alone.
  ServeList(Entry("v2", "KytUpdater.exe", 2));
  ServeFile("KytUpdater.exe", {200, "v2"});
  Run();
  EXPECT_EQ(dir.Read("KytUpdater.exe"), "v1");
  EXPECT_EQ(dir.Read("KytUpdater.exe.new"), "v2");
  EXPECT_TRUE(LobbyStarted());

  view = RecordingView{};
  // Still served, so a needless second download would succeed and only the request count could
  // reveal it. The second run has to compare with the .new file, as KytUpdater.exe still holds v1.
  ServeFile("KytUpdater.exe", {200, "v2"});
  const std::size_t before = http.Requests().size();
  Run();
  EXPECT_EQ(http.Requests().size(), before + 1) << "only the list is fetched again";
  EXPECT_TRUE(LobbyStarted());
}

TEST_F(UpdateRun, AListedFileNamedLikeTheListIsAFile) {
  // The downloaded list is stored under this very name and deleted after reading, so the listed
  // file must arrive after that and must not be taken for the list. Their addresses differ: the
  // file is under v/ and gets a second .zip.
  ServeList(Entry("payload", "updateV.zip", 7));
  ServeFile("updateV.zip", {200, "payload"});
  Run();
  EXPECT_TRUE(Fetched("updateV.zip"));
  EXPECT_EQ(dir.Read("updateV.zip"), "payload");
  EXPECT_TRUE(LobbyStarted());
}

TEST_F(UpdateRun, AListWhosePathsDoNotFitIsVoid) {
  // Install folder, separator and name together beyond 511 bytes: nothing is fetched.
  const std::string name = std::string(511 - dir.path().size(), 'n');
  // With a folder of L bytes the path has L + 1 + (511 - L) = 512 bytes, one too many. The first
  // entry would fit, but it is dropped with the rest.
  ServeList(Entry("x", "short.dll", 1) + Entry("x", name, 1));
  Run();
  EXPECT_EQ(http.Requests().size(), 1u);
  EXPECT_TRUE(LobbyStarted());
}

TEST_F(UpdateRun, AMissingLobbyIsReportedAndTheWindowStays) {
  std::remove((dir.path() + "/Hall.exe").c_str());
  // With nothing to download the run goes straight to the launch.
  ServeList("");
  Run();
  EXPECT_FALSE(view.quit);
  EXPECT_EQ(view.launchError, "无法启动" + settings.lobbyPath);

  // The reset also sets lobbyStarts back to true, so it has to come before the flag is cleared.
  view = RecordingView{};
  dir.Write("Hall.exe", "lobby");
  view.lobbyStarts = false;  // the file is there but does not start
  Run();
  EXPECT_FALSE(view.quit);
  EXPECT_EQ(view.launchError, "无法启动" + settings.lobbyPath);
}

// Each case breaks off a transfer in another way, and in each the installed file stays, the
// partial one is removed and Start is offered.
TEST_F(UpdateRun, BodiesPastTheirSizeOrTheirDeadlineAreStoppedAndRemoved) {
  struct Case {
    const char* what;
    FakeResponse response;
    const char* failure;
  };
  const std::string body(20000, 'b');
  // 80000 bytes against a listed size of 20000. The failure text tells which rule stopped it: the
  // size gives the check error, the deadline the read error.
  FakeResponse endless{200, body + std::string(60000, 'x')};
  endless.holdAfter = 30000;  // nothing past this until cancelled: only a stop at the listed size ends it
  FakeResponse held{200, body};
  held.holdAfter = 5000;  // the server stops sending and never closes
  // Data keeps coming every 150 ms, so a limit on the silence between pieces would not trigger;
  // the deadline has to cover the whole transfer. About two pieces arrive before 400 ms.
  FakeResponse trickling{200, body};
  trickling.pieceDelayMs = 150;  // 20 pieces: 3 s in all, against a 400 ms deadline
  const Case cases[] = {
      {"a body beyond its listed size", endless, "失败:文件校验错误"},
      {"a body that stops arriving", held, "失败:无法读取该文件"},
      {"a body that trickles", trickling, "失败:无法读取该文件"},
  };
  // Set directly on the composed settings; the list transfer is under the same deadline but is
  // answered at once.
  settings.transferTimeoutMs = 400;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view = RecordingView{};
    dir.Write("a.dll", "installed");
    ServeList(Entry(body, "a.dll", body.size()));
    ServeFile("a.dll", c.response);
    Run();
    EXPECT_TRUE(EndsWith(status, c.failure)) << status;
    EXPECT_LE(last.downloadedTotal, body.size()) << "bytes past the listed size were taken";
    EXPECT_EQ(dir.Read("a.dll"), "installed");
    EXPECT_FALSE(dir.Exists("a.dll.kytpart"));
    EXPECT_TRUE(view.startShown);
  }
}

TEST_F(UpdateRun, AListPastOneMebibyteIsRefusedAndTheLobbyStarts) {
  const std::string entry = Entry("new", "a.dll", 3);
  ServeFile("a.dll", {200, "new"});
  // Exactly 2^20 = 1048576 bytes is still accepted and one more is refused.
  for (const std::size_t size : {std::size_t{1} << 20, (std::size_t{1} << 20) + 1}) {
    SCOPED_TRACE(size);
    view = RecordingView{};
    dir.Write("a.dll", "old");
    // The ";" and the LF make up the 2 that is subtracted, so the text has exactly size bytes: 41
    // for the entry, 1048533 of padding and these two for the first round. The entry comes first
    // and so counts whatever becomes of the long line after it.
    ServeList(entry + ";" + std::string(size - entry.size() - 2, 'c') + "\n");
    const std::size_t before = http.Requests().size();
    Run();
    const bool fits = size <= (std::size_t{1} << 20);
    EXPECT_EQ(dir.Read("a.dll"), fits ? "new" : "old");
    // Two requests are the list and a.dll; one is the list alone.
    EXPECT_EQ(http.Requests().size() - before, fits ? 2u : 1u);
    if (!fits) {
      EXPECT_TRUE(EndsWith(status, "失败:文件校验错误")) << status;
    }
    EXPECT_FALSE(dir.Exists("updateV.zip"));
    EXPECT_FALSE(dir.Exists("updateV.zip.kytpart"));
    EXPECT_TRUE(LobbyStarted());
  }
}

TEST_F(UpdateRun, ANameListedAgainIgnoringCaseIsFetchedOnce) {
  // Six entries but three targets, and the first entry for a target wins. "/" and "\" count as
  // equal, and the last two meet because the updater's own file is stored as KytUpdater.exe.new.
  ServeList(Entry("one", "a.dll", 3) + Entry("two", "A.DLL", 3) + Entry("sub", "sub/b.dll", 3) +
            Entry("sub", "SUB\\B.dll", 3) + Entry("v2", "KytUpdater.exe", 2) + Entry("v3", "kytupdater.exe.NEW", 2));
  ServeFile("a.dll", {200, "one"});
  ServeFile("sub/b.dll", {200, "sub"});
  ServeFile("KytUpdater.exe", {200, "v2"});
  Run();
  EXPECT_EQ(dir.Read("a.dll"), "one");
  EXPECT_EQ(dir.Read("sub/b.dll"), "sub");
  EXPECT_EQ(dir.Read("KytUpdater.exe.new"), "v2");
  EXPECT_EQ(http.Requests().size(), 4u) << "the list and three files";
  EXPECT_TRUE(LobbyStarted());
}

TEST_F(UpdateRun, TheInstalledFilesAreHashedOnTheWorkerNotOnTheWindowsThread) {
  // Notes which thread opens files for reading. The lock is needed because the worker adds to the
  // list while the test thread lives alongside it.
  struct Watched : NativeFiles {
    std::FILE* OpenRead(const std::string& path) override {
      std::lock_guard lock(mu);
      readers.push_back(std::this_thread::get_id());
      return NativeFiles::OpenRead(path);
    }
    std::mutex mu;
    std::vector<std::thread::id> readers;
  } watched;
  dir.Write("a.dll", "same");
  dir.Write("b.dll", "same");
  ServeList(Entry("same", "a.dll", 4) + Entry("same", "b.dll", 4));
  UpdateProcedure procedure(settings, http, watched, view, view);
  procedure.StartUpdate();
  Tick(procedure);
  EXPECT_TRUE(LobbyStarted());
  std::lock_guard lock(watched.mu);
  EXPECT_GE(watched.readers.size(), 3u) << "the list and both installed files";
  // StartUpdate and OnTimer ran on this thread, so its id among the readers would mean that
  // hashing held up the window.
  for (const auto& id : watched.readers) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(UpdateRun, AFileThatCannotBeCreatedOrReplacedFailsAndLeavesTheRestIntact) {
  struct Unflushable : NativeFiles {
    std::FILE* OpenWrite(const std::string& path, std::uint32_t& error) override {
      // CloseWrite gets only the handle, so the last path opened is kept to tell the list from
      // a.dll.
      opened = path;
      return NativeFiles::OpenWrite(path, error);
    }
    bool CloseWrite(std::FILE* f) override {
      // The disk does not take the bytes of a.dll (the list arrives).
      return NativeFiles::CloseWrite(f) && !EndsWith(opened, "a.dll.kytpart");
    }
    std::string opened;
  } unflushable;
  struct Case {
    const char* what;
    const char* name;
    IUpdateFileSystem* fs;
  };
  // Three places to fail: making the folder, putting the finished download over the target, and
  // closing the partial file. They share one message for the user.
  const Case cases[] = {
      {"a file where its folder should be", "sub/c.dll", &files},
      {"a folder where the file should be", "d.dll", &files},
      {"bytes that do not reach the disk", "a.dll", &unflushable},
  };
  dir.Write("sub", "a file");
  // Writing the inner file creates d.dll as a folder; because it is not empty, a rename cannot
  // replace it.
  dir.Write("d.dll/keep.txt", "kept");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view = RecordingView{};
    dir.Write("a.dll", "installed");
    ServeList(Entry("new", c.name, 3));
    ServeFile(c.name, {200, "new"});
    UpdateProcedure procedure(settings, http, *c.fs, view, view);
    procedure.StartUpdate();
    Tick(procedure);
    const std::string text = procedure.Job()->Read().status;
    EXPECT_NE(text.find("失败:文件创建错误，请关闭平台程序后重试"), std::string::npos) << text;
    EXPECT_EQ(dir.Read("a.dll"), "installed");
    EXPECT_EQ(dir.Read("sub"), "a file");
    EXPECT_EQ(dir.Read("d.dll/keep.txt"), "kept");
    EXPECT_FALSE(dir.Exists(std::string(c.name) + ".kytpart"));
    EXPECT_TRUE(view.startShown);
    EXPECT_TRUE(view.started.empty());
  }
}

TEST(Downloader, AWorkerThatThrowsUnregistersItsTransferBeforeTheTransferGoes) {
  // The file stream throws (out of memory, say) in the middle of a transfer. While the transfer is
  // destroyed, a Stop from the window must no longer reach it.
  struct Throwing : NativeFiles {
    std::FILE* OpenWrite(const std::string&, std::uint32_t&) override { throw std::runtime_error("no memory"); }
  } files;
  UpdateJob* job = nullptr;
  bool cancelledWhileGoing = false;
  struct Client : IHttpClient {
    struct Transfer : IHttpTransfer {
      Client& c;
      bool going = false;
      explicit Transfer(Client& c) : c(c) {}
      ~Transfer() override {
        // Destruction begins here. If the job still knew this transfer, the Stop below would call
        // Cancel on it, and Cancel records that.
        going = true;
        (*c.job)->Stop();
      }
      // The exception from OpenWrite comes up through these sink calls and leaves Get before its
      // return.
      HttpResult Get(const HttpRequest&, IHttpSink& sink) override {
        sink.OnBegin(3);
        sink.OnData("new", 3);
        return {HttpOutcome::Ok, 200, 0, ""};
      }
      void Cancel() override {
        if (going) *c.cancelledWhileGoing = true;
      }
    };
    // A pointer to the test's pointer, because the client exists before the job does; it is filled
    // in before the worker asks for a transfer.
    UpdateJob** job;
    bool* cancelledWhileGoing;
    std::unique_ptr<IHttpTransfer> NewTransfer() override { return std::make_unique<Transfer>(*this); }
  } http;
  http.job = &job;
  http.cancelledWhileGoing = &cancelledWhileGoing;
  TempFolder dir;
  const UpdaterSettings s = ComposeUpdaterSettings(dir.path() + "/KytUpdater.exe", "", {});
  UpdateJob files_job(JobKind::Files, {{"a.dll", dir.path() + "\\a.dll", 3, Md5::HexOf("new")}});
  job = &files_job;
  // Called directly on this thread, so an exception that escaped the worker would fail the test,
  // and the checks below need no waiting.
  DownloadWorker(files_job, s, http, files);
  EXPECT_FALSE(cancelledWhileGoing);
  EXPECT_EQ(files_job.Step(), kStepFailed);
  EXPECT_TRUE(EndsWith(files_job.Read().status, "失败:网络异常")) << files_job.Read().status;
  EXPECT_FALSE(dir.Exists("a.dll"));
}

TEST(Downloader, StopEndsARunningWorkerAndAFreshStartReplacesTheJob) {
  // A transfer that blocks until it is cancelled.
  struct Blocking : IHttpClient, IHttpTransfer {
    std::unique_ptr<IHttpTransfer> NewTransfer() override {
      // The caller owns and destroys the transfer it gets, while the client is on the test's
      // stack, so this small object only forwards to it.
      struct Ref : IHttpTransfer {
        Blocking& b;
        explicit Ref(Blocking& b) : b(b) {}
        HttpResult Get(const HttpRequest& r, IHttpSink& s) override { return b.Get(r, s); }
        void Cancel() override { b.Cancel(); }
      };
      return std::make_unique<Ref>(*this);
    }
    HttpResult Get(const HttpRequest&, IHttpSink&) override {
      std::unique_lock lock(mu);
      // The flag is tested before sleeping, so a Cancel that comes ahead of Get is not lost.
      cv.wait(lock, [&] { return cancelled; });
      // Cleared so that the second transfer blocks again instead of ending at once.
      cancelled = false;
      return {HttpOutcome::Cancelled, 0, 0, ""};
    }
    void Cancel() override {
      std::lock_guard lock(mu);
      cancelled = true;
      cv.notify_all();
    }
    std::mutex mu;
    std::condition_variable cv;
    bool cancelled = false;
  } http;
  TempFolder dir;
  NativeFiles files;
  // The module path has no folder, so the current folder, here the temporary one, becomes the
  // install folder.
  const UpdaterSettings s = ComposeUpdaterSettings("u.exe", dir.path(), {});
  Downloader downloader(s, http, files);
  auto first = downloader.Start(JobKind::List, {{"updateV.zip", dir.path() + "\\updateV.zip", 0, ""}});
  EXPECT_TRUE(downloader.Running());
  // Start has to end the running job before it returns, since the first job's step is read right
  // after it.
  auto second = downloader.Start(JobKind::List, {{"updateV.zip", dir.path() + "\\updateV.zip", 0, ""}});
  EXPECT_EQ(first->Step(), kStepFailed);  // the first one was stopped, its job kept alive by us
  // Stop likewise returns only once the worker has ended, because the step and Running() are
  // checked without waiting.
  downloader.Stop();
  EXPECT_EQ(second->Step(), kStepFailed);
  EXPECT_FALSE(downloader.Running());
}

}  // namespace
}  // namespace rk::updater

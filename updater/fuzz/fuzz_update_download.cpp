// The update list through the download path: the list's bytes as the server sends them (the first
// byte picks the pieces they arrive in), fetched by the worker, read, compared with the installed
// files and every listed file fetched in turn. Every path that reaches the file system must lie
// inside the install folder and fit; every name is fetched once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "shared/HttpClient.h"
#include "shared/TextCodec.h"
#include "updater/Downloader.h"
#include "updater/ListAnalysis.h"
#include "updater/UpdatePaths.h"

namespace {

using namespace rk;
using namespace rk::updater;

const char kInstall[] = "C:\\Kyt";

// A path the updater may touch: below the install folder, no empty, "." or ".." component, no
// drive or stream colon, within the path limit (the temporary suffix included).
void CheckPath(const std::string& path) {
  // The separator belongs to the prefix, so a sibling such as C:\KytOther does not pass as lying
  // inside the folder.
  const std::string prefix = std::string(kInstall) + "\\";
  if (path.compare(0, prefix.size(), prefix) != 0) __builtin_trap();
  // The temporary path for an empty name is the bare suffix, so its length is the extra room
  // allowed.
  if (path.size() > kMaxPathBytes + TempPathFor("").size()) __builtin_trap();
  std::size_t start = prefix.size();
  // The loop runs one step past the last byte so that the final component, which no separator
  // ends, is checked too.
  for (std::size_t i = start; i <= path.size(); ++i) {
    // Double-byte characters are stepped over whole, since their second byte may look like a
    // backslash.
    if (i < path.size() && IsGbkLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (i < path.size() && (path[i] == ':' || static_cast<unsigned char>(path[i]) < 0x20)) __builtin_trap();
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      const std::string_view part(path.data() + start, i - start);
      // An empty part is accepted only at the very end, so a folder may carry a trailing
      // separator: "C:\Kyt\" passes, "C:\Kyt\\a" traps.
      if (part.empty() && i != path.size()) __builtin_trap();
      if (part == "." || part == "..") __builtin_trap();
      start = i + 1;
    }
  }
}

// An in-memory disk whose keys are case-folded paths, so names that differ only in case are one
// file, as on Windows. Calls that change the disk pass their paths through CheckPath; lookups and
// reads do not. A written file appears in files_ only once CloseWrite has run.
class MemoryFiles : public IUpdateFileSystem {
 public:
  bool FileExists(const std::string& path) override { return files_.count(FoldNameCase(path)) != 0; }
  bool MakeFolders(const std::string& folder) override {
    CheckPath(folder);
    return true;
  }
  std::FILE* OpenRead(const std::string& path) override {
    auto it = files_.find(FoldNameCase(path));
    if (it == files_.end()) return nullptr;
    // fmemopen may refuse a buffer of size zero, so an empty file is read from /dev/null.
    if (it->second.empty()) return std::fopen("/dev/null", "rb");
    // The stream reads from its own copy, so the file can be removed or replaced while it is open.
    // A deque keeps earlier elements in place when it grows, so streams opened before stay valid.
    buffers_.push_back(it->second);
    return fmemopen(buffers_.back().data(), buffers_.back().size(), "rb");
  }
  std::FILE* OpenWrite(const std::string& path, std::uint32_t& error) override {
    CheckPath(path);
    auto w = std::make_unique<Writing>();
    // The stream keeps the addresses of data and size and updates them on flush and close. Writing
    // therefore lives on the heap, where moving its unique_ptr into the map does not move it.
    std::FILE* f = open_memstream(&w->data, &w->size);
    if (!f) {
      error = 1;
      return nullptr;
    }
    w->path = path;
    writing_[f] = std::move(w);
    return f;
  }
  bool CloseWrite(std::FILE* file) override {
    auto it = writing_.find(file);
    // Traps when a file is closed twice or did not come from OpenWrite.
    if (it == writing_.end()) __builtin_trap();
    // The close must come before the copy below, because only then are data and size final.
    const bool ok = std::fclose(file) == 0;
    files_[FoldNameCase(it->second->path)] = std::string(it->second->data, it->second->size);
    writing_.erase(it);
    return ok;
  }
  bool Remove(const std::string& path) override {
    CheckPath(path);
    return files_.erase(FoldNameCase(path)) != 0;
  }
  bool Replace(const std::string& from, const std::string& to, std::uint32_t& error) override {
    CheckPath(from);
    CheckPath(to);
    auto it = files_.find(FoldNameCase(from));
    if (it == files_.end()) return error = 2, false;
    std::string bytes = std::move(it->second);
    // Erasing the source before storing the target keeps the file when both paths fold to the same
    // key.
    files_.erase(it);
    files_[FoldNameCase(to)] = std::move(bytes);
    return true;
  }
  void Put(const std::string& path, std::string bytes) { files_[FoldNameCase(path)] = std::move(bytes); }

 private:
  struct Writing {
    // open_memstream allocates the buffer with malloc and leaves freeing it to the caller.
    ~Writing() { std::free(data); }
    std::string path;
    char* data = nullptr;
    std::size_t size = 0;
  };
  std::map<std::string, std::string> files_;
  std::map<std::FILE*, std::unique_ptr<Writing>> writing_;
  std::deque<std::string> buffers_;
};

// The list for its address; every other address a few bytes, in pieces of the chosen size.
class Server : public IHttpClient, public IHttpTransfer {
 public:
  // The list is held as a view, so the fuzz input must outlive the server. A piece of 0 would keep
  // the loop in Get from advancing.
  Server(std::string listUrl, std::string_view list, std::size_t piece)
      : listUrl_(std::move(listUrl)), list_(list), piece_(piece) {}
  std::unique_ptr<IHttpTransfer> NewTransfer() override {
    // Each caller owns its own small transfer object while the state stays in the server, so
    // fetched_ sees the requests of both jobs.
    struct Ref : IHttpTransfer {
      Server& s;
      explicit Ref(Server& s) : s(s) {}
      HttpResult Get(const HttpRequest& r, IHttpSink& sink) override { return s.Get(r, sink); }
      void Cancel() override {}
    };
    return std::make_unique<Ref>(*this);
  }
  HttpResult Get(const HttpRequest& request, IHttpSink& sink) override {
    for (unsigned char c : request.url)
      if (c <= 0x20 || c >= 0x7F) __builtin_trap();  // addresses are escaped
    // The list's address is tested first and never enters the set, so only file addresses are held
    // to one fetch.
    if (request.url != listUrl_ && !fetched_.insert(request.url).second) __builtin_trap();  // fetched twice
    // The address length decides the body, from 0 to 8 bytes, so empty files occur as well. An
    // empty body reaches the sink as OnBegin without OnData.
    const std::string body = request.url == listUrl_ ? std::string(list_) : std::string(request.url.size() % 9, 'b');
    sink.OnBegin(body.size());
    for (std::size_t i = 0; i < body.size(); i += piece_)
      if (!sink.OnData(body.data() + i, std::min(piece_, body.size() - i)))
        return {HttpOutcome::Cancelled, 200, 0, "sink"};
    return {HttpOutcome::Ok, 200, 0, ""};
  }
  void Cancel() override {}

 private:
  std::string listUrl_;
  std::string_view list_;
  std::size_t piece_;
  std::set<std::string> fetched_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The low six bits give a piece of 1 to 64 bytes and the top bit selects the hall type below,
  // independently: 0x85 means pieces of 6 bytes and hall type 2.
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view list(reinterpret_cast<const char*>(data) + 1, size - 1);
  RegistryValues values;
  values.hallType = data[0] & 0x80 ? 2u : 1u;
  // The module path has a folder, so the empty current folder is not used; the values left empty
  // take their defaults.
  const UpdaterSettings s = ComposeUpdaterSettings(std::string(kInstall) + "\\KytUpdater.exe", "", values);
  MemoryFiles files;
  files.Put(std::string(kInstall) + "\\Hall.exe", "lobby");
  Server server(ListUrl(s), list, piece);

  // The same single record that UpdateProcedure::StartUpdate builds for the list job.
  UpdateJob listJob(JobKind::List, {{s.listName, JoinPath(s.installFolder, s.listName), 0, ""}});
  // The worker runs on this thread, so the job must have reached one of its two final steps when
  // the call returns.
  DownloadWorker(listJob, s, server, files);
  if (listJob.Step() != kStepSucceeded && listJob.Step() != kStepFailed) __builtin_trap();
  if (files.FileExists(JoinPath(s.installFolder, s.listName))) __builtin_trap();  // the list is deleted

  const std::vector<UpdateRecord> downloads = listJob.Downloads();
  std::set<std::string> targets;
  for (const auto& r : downloads) {
    if (r.localPath != JoinPath(s.installFolder, DownloadTargetName(s, r.name))) __builtin_trap();
    // Names are compared folded, because two that differ only in case would write the same file.
    if (!targets.insert(FoldNameCase(r.localPath)).second) __builtin_trap();
    // An entry for the updater itself must be aimed at another name than that of the running
    // program.
    if (FoldNameCase(r.localPath) == FoldNameCase(JoinPath(s.installFolder, s.ownFileName))) __builtin_trap();
  }
  if (downloads.empty()) return 0;
  UpdateJob filesJob(JobKind::Files, downloads);
  // The same server and disk serve the second job, so the list's outcome and the fetched addresses
  // carry over.
  DownloadWorker(filesJob, s, server, files);
  if (filesJob.Step() != kStepSucceeded && filesJob.Step() != kStepFailed) __builtin_trap();
  // This must hold whether the job succeeded or failed.
  for (const auto& r : downloads)
    if (files.FileExists(TempPathFor(r.localPath))) __builtin_trap();  // no partial file stays
  return 0;
}

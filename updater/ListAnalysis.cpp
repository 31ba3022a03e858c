/*
 * Turns the text of an update list into the files that must be fetched, by hashing what is on
 * disk. A listed file is skipped when its installed copy, or the copy waiting under its download
 * name, already has the listed digest. One void list, overlong path or stop request yields an
 * empty, invalid result instead of a partial one.
 */
#include "updater/ListAnalysis.h"

#include <memory>
#include <unordered_set>

#include "updater/Md5Digest.h"
#include "updater/UpdateList.h"
#include "updater/UpdatePaths.h"

namespace rk::updater {
namespace {

bool InstalledMatches(IUpdateFileSystem& files, const std::string& path, const std::string& digest) {
  std::FILE* f = files.OpenRead(path);
  if (!f) return false;
  Md5Digest md5;
  // UpdateFromStream closes the stream, so there is no fclose here. A read error counts as a
  // mismatch and the file is fetched again.
  return md5.UpdateFromStream(f) && DigestMatches(digest, md5.HexDigest());
}

}  // namespace

ListAnalysis CompareWithInstalled(const std::string& listText, const UpdaterSettings& s, IUpdateFileSystem& files,
                                  bool (*stop)(const void*), const void* context) {
  ListAnalysis out;
  const ParsedList list = ParseUpdateList(listText);
  if (!list.valid) return out;
  std::unordered_set<std::string> seen;
  for (const auto& e : list.entries) {
    const std::string installed = JoinPath(s.installFolder, e.name);
    const std::string target = JoinPath(s.installFolder, DownloadTargetName(s, e.name));
    if (installed.size() > kMaxPathBytes || target.size() > kMaxPathBytes) return ListAnalysis{};
    // Keyed by target, so two listed names that would be written to the same file give one
    // download.
    if (!seen.insert(FoldNameCase(target)).second) continue;
    if (stop && stop(context)) return ListAnalysis{};
    if (InstalledMatches(files, installed, e.digest)) continue;
    // The running updater is never overwritten: its new version waits beside it, fetched once.
    if (target != installed && InstalledMatches(files, target, e.digest)) continue;
    out.downloads.push_back({e.name, target, e.size, e.digest});
  }
  out.valid = true;
  return out;
}

bool ReadListFile(IUpdateFileSystem& files, const std::string& path, std::string& text) {
  std::FILE* stream = files.OpenRead(path);
  if (!stream) return false;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(stream, std::fclose);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    // Checked before appending, so a caller passing an empty string gets at most 1 MiB back.
    if (text.size() + n > kMaxListBytes) return false;
    text.append(buf, n);
  }
  return !std::ferror(f.get());
}

}  // namespace rk::updater

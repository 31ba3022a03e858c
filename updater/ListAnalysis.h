// The update list against the installed files: which listed files must be fetched. Runs on the
// list job's worker thread, so that hashing a large installation never stalls the window.
#pragma once
#include <string>
#include <vector>

#include "updater/UpdateFileSystem.h"
#include "updater/UpdateJob.h"
#include "updater/UpdaterSettings.h"

namespace rk::updater {

inline constexpr std::size_t kMaxListBytes = 1 << 20;  // a longer list is refused

struct ListAnalysis {
  bool valid = false;
  std::vector<UpdateRecord> downloads;
};

// Entries whose installed file is missing or differs, in list order; a name listed again (Windows
// names ignore case) counts once, as first listed. Void when the list is, or when a path does not
// fit. stop is polled between files: when it returns true the result is void.
ListAnalysis CompareWithInstalled(const std::string& listText, const UpdaterSettings& s, IUpdateFileSystem& files,
                                  bool (*stop)(const void*) = nullptr, const void* context = nullptr);

// The list file's bytes, at most kMaxListBytes of them; false when it cannot be read or is longer.
bool ReadListFile(IUpdateFileSystem& files, const std::string& path, std::string& text);

}  // namespace rk::updater

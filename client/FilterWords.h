// The dirty-word list "Filter.txt" of the program folder: one pattern a line (GBK, CR LF).
#pragma once
#include <string>
#include <vector>

#include "shared/Platform.h"

namespace rk {

// The file's lines in order, empty ones left out. A missing or unreadable file gives an empty list
// and a log line.
std::vector<std::string> LoadFilterWords(IFileSystem& files, const std::string& programDir);

}  // namespace rk

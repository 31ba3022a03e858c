/*
 * Splits a text file into patterns, one for each line that is not empty.
 */
#include "client/FilterWords.h"

#include <string_view>

#include "shared/Debug.h"

namespace rk {

std::vector<std::string> LoadFilterWords(IFileSystem& files, const std::string& programDir) {
  std::vector<std::string> words;
  const std::string path = programDir + "Filter.txt";
  std::string bytes;
  if (!files.ReadFile(path, bytes)) {
    WriteLog("dirty-word list missing: " + path);
    return words;
  }
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const std::size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    // A last line without a newline takes the whole rest, which ends the loop; otherwise eol + 1
    // skips the newline as well.
    rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) words.emplace_back(line);
  }
  return words;
}

}  // namespace rk

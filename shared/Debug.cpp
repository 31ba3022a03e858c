/*
 * Passes log text to one process-wide sink and prints trace lines to standard output while a
 * marker file exists. WriteLog loads the current sink and calls it; DailyFileLog is a sink that
 * stamps the text, picks the day's file and leaves the writing to its ILogFileWriter. Exceptions
 * stop here, so logging can be called from error handlers.
 */
#include "shared/Debug.h"

#include <atomic>
#include <cstdio>

#include "shared/DelphiFormat.h"

namespace rk {
namespace {
std::atomic<ILogSink*> g_sink{nullptr};
}

ILogSink* SetLogSink(ILogSink* sink) { return g_sink.exchange(sink); }

void WriteLog(std::string_view text) noexcept {
  try {
    if (ILogSink* sink = g_sink.load()) sink->WriteLine(text);
  } catch (...) {
  }
}

std::string FormatLogLine(const LocalTime& t, std::string_view text) {
  // Minutes and seconds are padded to two digits, the rest is not: hour 9, minute 5, second 2 give
  // "9:05:02".
  std::string stamp = Format("%d/%d/%d %d:%.2d:%.2d", {t.year, t.month, t.day, t.hour, t.minute, t.second});
  return Format("[%s] %s", {stamp, text});
}

std::string LogFilePath(std::string_view folder, const LocalTime& t) {
  return Format("%sLog\\%d-%d.log", {folder, t.month, t.day});
}

DailyFileLog::DailyFileLog(std::string folder, IClock& clock, ILogFileWriter& writer)
    : folder_(std::move(folder)), clock_(clock), writer_(writer) {}

void DailyFileLog::WriteLine(std::string_view text) {
  try {
    // One clock reading serves both the stamp and the file name, so a line written around midnight
    // lands in the file its stamp names.
    LocalTime now = clock_.Now();
    std::string line = FormatLogLine(now, text);
    line += "\r\n";
    std::lock_guard<std::mutex> lock(mutex_);
    writer_.Append(folder_ + "Log", LogFilePath(folder_, now), line);
  } catch (...) {
  }
}

bool DebugMarkerExists() {
  if (std::FILE* f = std::fopen("Debug.txt", "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

void WriteDebugLine(std::string_view text) noexcept {
  try {
    // Looked up on each call, so tracing can be switched while the program runs.
    if (!DebugMarkerExists()) return;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  } catch (...) {
  }
}

}  // namespace rk

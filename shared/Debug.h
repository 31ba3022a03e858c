// The daily log and the debug console's trace lines.
//
// WriteLog hands its text to the installed log sink. Each module installs its own at start-up
// (rk::win::InstallModuleLog() writes "<module folder>Log\<month>-<day>.log"); tests install a
// capturing sink. Without a sink the text is dropped.
#pragma once
#include <mutex>
#include <string>
#include <string_view>

#include "shared/Platform.h"

namespace rk {

class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void WriteLine(std::string_view text) = 0;  // must not throw
};

// Installs sink (nullptr: none) and returns the previous one. The caller keeps the sink alive
// while it is installed.
ILogSink* SetLogSink(ILogSink* sink);

// Appends one line to the log; never throws, never reports a failure.
void WriteLog(std::string_view text) noexcept;

// "[<date> <time>] <text>": date as y/m/d, time as h:mm:ss.
std::string FormatLogLine(const LocalTime& now, std::string_view text);
// "<folder>Log\<month>-<day>.log", month and day without leading zeros; folder ends in '\'.
std::string LogFilePath(std::string_view folder, const LocalTime& now);

// Appends whole lines to files. Implementations append each call in one piece, so that lines of
// several threads and modules never interleave.
class ILogFileWriter {
 public:
  virtual ~ILogFileWriter() = default;
  // Creates folder when it is missing (one level), then appends bytes to path.
  virtual bool Append(const std::string& folder, const std::string& path, std::string_view bytes) = 0;
};

// The log of one module: one file per calendar day under <folder>Log\.
class DailyFileLog : public ILogSink {
 public:
  DailyFileLog(std::string folder, IClock& clock, ILogFileWriter& writer);
  void WriteLine(std::string_view text) override;

 private:
  std::string folder_;
  IClock& clock_;
  ILogFileWriter& writer_;
  std::mutex mutex_;
};

// Writes text and a line end to standard output when "Debug.txt" exists in the working folder
// at the moment of the call.
void WriteDebugLine(std::string_view text) noexcept;
bool DebugMarkerExists();

}  // namespace rk

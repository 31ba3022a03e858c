// Win32 side of the update download's file handling.
#pragma once
#include "client/UpdateDownload.h"

namespace rk::win {

// DeleteFileA; a file that is not there counts as removed.
class Win32FileRemover : public IFileRemover {
 public:
  bool RemoveFile(const std::string& path) override;
};

}  // namespace rk::win

// What a video frame needs of our AV control (IAVEngine in Client.exe). Every method throws AvError
// when the control reports a failure; the frame does not catch it, its caller does.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace rk {

class AvError : public std::runtime_error {
 public:
  AvError(const std::string& method, std::uint32_t hr);
  std::uint32_t Code() const { return hr_; }

 private:
  std::uint32_t hr_;
};

class AvControlSeam {
 public:
  virtual ~AvControlSeam() = default;
  virtual void OpenStream(const std::u16string& address, std::int32_t port, std::int32_t param, std::uint8_t isSelf) = 0;
  virtual void CloseStream() = 0;
  virtual void SetParamA(std::int32_t value) = 0;
  virtual void SetParamB(std::int32_t value) = 0;
  virtual void EnableVideo(std::int32_t on) = 0;
  virtual void EnableAudio(std::int32_t on) = 0;
  virtual void ZoomVideo() = 0;
  // The result byte: 1 when the file was written.
  virtual std::uint8_t CaptureFrame(const std::u16string& path) = 0;
};

}  // namespace rk

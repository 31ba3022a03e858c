// Pictures of a DirectShow capture device for a publisher: the device's capture pin through the
// sample grabber (RGB32) into a null renderer. The grabber's callback runs on a streaming thread and
// only keeps the latest picture, scaled to 320 x 240 (nearest pixel), under a lock; the control
// takes it on its own thread at each frame tick. Without the device, nothing starts.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct IGraphBuilder;
struct IMediaControl;
struct ISampleGrabber;

namespace rk::av::win {

class CameraSource {
 public:
  CameraSource() = default;
  ~CameraSource() { Stop(); }
  CameraSource(const CameraSource&) = delete;
  CameraSource& operator=(const CameraSource&) = delete;

  // Starts video input device number index; false with the reason when it does not exist (a negative
  // index, past the last, no enumerator) or its graph does not run.
  bool Start(int index, std::string& why);
  void Stop();
  bool Running() const { return control_ != nullptr; }
  // The latest picture (kPictureBytes of BGRX, top row first) when one came since the last call.
  bool Take(std::vector<std::uint8_t>& bgrx);

  // Called by the grabber on the streaming thread: one RGB32 picture, bottom row first.
  void OnSample(const std::uint8_t* data, long bytes);

 private:
  class Grabber;

  IGraphBuilder* graph_ = nullptr;
  IMediaControl* control_ = nullptr;
  ISampleGrabber* grabber_ = nullptr;
  Grabber* callback_ = nullptr;
  int width_ = 0, height_ = 0;  // of the device's pictures
  std::mutex mutex_;
  std::vector<std::uint8_t> latest_;
  bool fresh_ = false;
};

}  // namespace rk::av::win

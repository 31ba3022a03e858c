// The portable rules of the audio and video set-up wizard (TAVWizardForm): device lists that keep
// each device's index, page navigation with its skips, the stored choices, the peak level of a
// recorded block, the meters and the mixer controls its sliders drive.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/AVSet.h"
#include "client/MixerApi.h"

namespace rk {

struct WaveFormat {
  std::uint16_t channels = 1;
  std::uint16_t bitsPerSample = 16;
};

struct PeakLevel {
  std::int16_t left = 0, right = 0;
};

// 8-bit: the sample farthest from 128 as its byte value (128 when empty); 16-bit: the sample with
// the largest absolute value (taken in 32 bits), as its signed value. The first of equal peaks wins;
// two channels are read in whole frames, one channel gives Right = Left. Other formats give 0.
PeakLevel MeasurePeakLevel(const WaveFormat& format, const std::uint8_t* data, std::size_t byteCount);
// The meter value of a peak: its absolute value, in 32 bits.
inline std::int32_t MeterValue(std::int16_t peak) { return peak < 0 ? -std::int32_t(peak) : peak; }

struct MeterSegment {
  int left = 0, right = 0;   // x from left to right inclusive
  std::uint32_t colour = 0;  // 0x00BBGGRR
};
// Segment i (while i * 1024 < value) covers x from 8i + 1 to 8i + 8. Microphone: green up to 18,
// yellow 19 to 25, red above; speakers: navy.
std::vector<MeterSegment> MeterSegments(std::int32_t value, bool microphone);

// A level meter's value; it is redrawn when the value's 1024 band changes.
struct WizardMeter {
  std::int32_t value = 0;
  bool Set(std::int32_t v) {
    const bool redraw = v / 1024 != value / 1024;
    value = v;
    return redraw;
  }
};

// The test sound: PCM, 1 channel, 8000 samples per second, 16 bits; 160-byte (10 ms) blocks.
inline constexpr WaveFormat kWizardTestFormat{1, 16};
inline constexpr std::size_t kWizardRecordBytes = 160;

struct DeviceItem {
  std::string name;
  std::int32_t device = -1;  // -1 for "无"
};

struct WizardCombo {
  std::vector<DeviceItem> items;
  int selected = 0;
  bool enabled = true;
  std::int32_t SelectedDevice() const;
  bool Chosen() const { return SelectedDevice() >= 0; }
};

// "无" followed by the devices; "无" is selected, then item 1 when there is one; "无" alone disables it.
WizardCombo MakeDeviceCombo(std::vector<DeviceItem> devices);
// The wave devices below count whose capabilities read (names cut to 31 bytes); the others are
// skipped, and every item keeps its own device index.
std::vector<DeviceItem> ListWaveDevices(std::uint32_t count, const std::function<bool(std::uint32_t, std::string&)>& caps);

// What the wizard does to devices as the pages change.
class IWizardDevices {
 public:
  virtual ~IWizardDevices() = default;
  virtual void StopAll() = 0;  // graph stopped and inactive, mixer closed, recorder and player stopped
  virtual void BindCamera(std::int32_t camera) = 0;  // -1: none
  virtual void EnableSliders(bool microphone, bool speakers) = 0;
  virtual void SetUpMixer(std::int32_t waveIn, std::int32_t waveOut) = 0;
  virtual void StartLoopback(std::int32_t waveIn, std::int32_t waveOut) = 0;
  virtual void StartPreview() = 0;
};

class TAVWizardModel {
 public:
  enum Page : int { kWelcome = 0, kDriverSelect = 1, kAudioTest = 2, kVideoTest = 3, kFinish = 4 };

  TAVWizardModel(IWizardDevices& devices, IAvSetRegistry& registry, IAvSetIni& ini)
      : devices_(devices), registry_(registry), ini_(ini) {}

  WizardCombo cameras, microphones, speakers;

  int CurrentPage() const { return page_; }
  bool PreviousEnabled() const { return page_ >= kDriverSelect; }
  const char* NextCaption() const;
  // True when the wizard closes ("结束" on the last page stores the three choices first).
  bool Next();
  void Previous();
  void Cancel();
  void Shown() { page_ = kWelcome; }
  void CameraChanged();

  // The meters: cleared when the loop-back starts; a recorded block sets both to its left peak's
  // absolute value. The result tells which meters to redraw.
  WizardMeter micMeter, speakerMeter;
  void ClearMeters() { micMeter = speakerMeter = {}; }
  struct Redraw {
    bool microphone = false, speakers = false;
  };
  Redraw RecordedBlock(const std::uint8_t* data, std::size_t byteCount);

 private:
  void PageWork();
  IWizardDevices& devices_;
  IAvSetRegistry& registry_;
  IAvSetIni& ini_;
  int page_ = kWelcome;
};

// The two volume controls of the sound page, found on the mixer of each chosen wave device (a found
// flag each: ID 0 is a real control). Program updates of the sliders are never written back.
class WizardMixer {
 public:
  explicit WizardMixer(MixerApi& api) : api_(api) {}
  static constexpr std::uint32_t kStartVolume = 0x7FFF;

  // Finds the controls, sets both sliders to 32767 and writes that to the controls found.
  void SetUp(std::int32_t waveIn, std::int32_t waveOut);
  bool MicFound() const { return mic_.found; }
  bool SpeakerFound() const { return spk_.found; }
  std::uint32_t MicControl() const { return mic_.id; }
  std::uint32_t SpeakerControl() const { return spk_.id; }
  std::uint32_t MicMixer() const { return mic_.mixer; }
  std::uint32_t SpeakerMixer() const { return spk_.mixer; }
  std::uint32_t MicSlider() const { return mic_.slider; }
  std::uint32_t SpeakerSlider() const { return spk_.slider; }

  // A slider moved by the user; ignored while the program sets the sliders.
  void MicSliderChanged(std::uint32_t value);
  void SpeakerSliderChanged(std::uint32_t value);
  // The mixer's control-change notice: the matching slider takes the control's value.
  bool ControlChanged(std::uint32_t mixer, std::uint32_t controlId);
  bool Updating() const { return updating_; }
  std::function<void(bool microphone, std::uint32_t value)> OnSliderSet;  // the view's slider setter

 private:
  struct Control {
    bool found = false;
    std::uint32_t mixer = 0, id = 0, slider = 0;
  };
  void SetSlider(Control& c, bool microphone, std::uint32_t value);
  void Write(const Control& c, std::uint32_t value);
  MixerApi& api_;
  Control mic_, spk_;
  bool updating_ = false;
};

}  // namespace rk

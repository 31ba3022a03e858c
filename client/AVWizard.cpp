/*
 * Runs the set-up wizard's pages, measures the level of recorded blocks and ties two volume
 * sliders to mixer controls. Every page change first stops the devices and binds the chosen
 * camera, then starts what the new page needs, or moves past a test page whose devices are not
 * chosen. Recorded blocks go through the peak measurement into both meters. The choices are stored
 * only when Next is called on the last page. The mixer part needs SetUp first; until then no
 * control is found and slider moves reach no hardware.
 */
#include "client/AVWizard.h"

#include <algorithm>

#include "shared/GbkText.h"

namespace rk {

PeakLevel MeasurePeakLevel(const WaveFormat& format, const std::uint8_t* data, std::size_t byteCount) {
  PeakLevel peak;
  if (!data) byteCount = 0;
  const std::size_t channels = format.channels;
  if (channels != 1 && channels != 2) return peak;
  if (format.bitsPerSample == 8) {
    std::uint8_t kept[2] = {128, 128};
    int best[2] = {0, 0};
    // Integer division drops an incomplete last frame: 5 bytes in two channels give 2 frames.
    const std::size_t frames = byteCount / channels;
    for (std::size_t f = 0; f < frames; ++f)
      for (std::size_t c = 0; c < channels; ++c) {
        const std::uint8_t s = data[f * channels + c];
        const int distance = s >= 128 ? s - 128 : 128 - s;
        if (distance > best[c]) {
          kept[c] = s;
          // Byte 0 lies 128 away but is kept as 127; 255 still cannot replace it, and a later 0
          // only stores the same value again.
          best[c] = std::min(distance, 127);
        }
      }
    peak.left = kept[0];
    peak.right = channels == 2 ? kept[1] : kept[0];
    return peak;
  }
  if (format.bitsPerSample == 16) {
    std::int16_t kept[2] = {0, 0};
    std::int32_t best[2] = {0, 0};
    const std::size_t frames = byteCount / (2 * channels);
    for (std::size_t f = 0; f < frames; ++f)
      for (std::size_t c = 0; c < channels; ++c) {
        const std::uint8_t* p = data + (f * channels + c) * 2;
        // Built from two bytes, low one first, so the data needs no 16-bit alignment; 0x00 0x80
        // gives -32768.
        const std::int16_t s = std::int16_t(std::uint16_t(p[0] | p[1] << 8));
        // Widened before the sign is turned, because 32768 does not fit in 16 bits.
        const std::int32_t magnitude = s < 0 ? -std::int32_t(s) : s;
        if (magnitude > best[c]) {
          kept[c] = s;
          best[c] = std::min<std::int32_t>(magnitude, 32767);
        }
      }
    peak.left = kept[0];
    peak.right = channels == 2 ? kept[1] : kept[0];
  }
  return peak;
}

std::vector<MeterSegment> MeterSegments(std::int32_t value, bool microphone) {
  std::vector<MeterSegment> out;
  // A value of 0 gives no segment, 1024 gives one, 1025 two and 32768 thirty-two; the list stops
  // at 64.
  for (int i = 0; std::int64_t(i) * 1024 < value && i < 64; ++i) {
    std::uint32_t colour = 0x800000;
    if (microphone) colour = i <= 18 ? 0x8000 : i <= 25 ? 0xFFFF : 0xFF;
    out.push_back({i * 8 + 1, i * 8 + 8, colour});
  }
  return out;
}

std::int32_t WizardCombo::SelectedDevice() const {
  if (selected < 0 || std::size_t(selected) >= items.size()) return -1;
  return items[std::size_t(selected)].device;
}

WizardCombo MakeDeviceCombo(std::vector<DeviceItem> devices) {
  WizardCombo combo;
  // Takes position 0, so a position in the list is not a device index; callers must go through
  // SelectedDevice().
  combo.items.push_back({"无", -1});
  for (auto& d : devices) combo.items.push_back(std::move(d));
  combo.selected = combo.items.size() >= 2 ? 1 : 0;
  combo.enabled = combo.items.size() >= 2;
  return combo;
}

std::vector<DeviceItem> ListWaveDevices(std::uint32_t count,
                                        const std::function<bool(std::uint32_t, std::string&)>& caps) {
  std::vector<DeviceItem> out;
  // With devices 0 and 2 readable and 1 not, the result holds indexes 0 and 2. At most 256 devices
  // are asked.
  for (std::uint32_t i = 0; i < count && i < 256; ++i) {
    std::string name;
    if (caps && caps(i, name)) out.push_back({std::string(GbkCut(name, 31)), std::int32_t(i)});
  }
  return out;
}

const char* TAVWizardModel::NextCaption() const { return page_ == kFinish ? "结束" : "下一步(&N) >"; }

void TAVWizardModel::PageWork() {
  // Must run before the new page starts its loop-back or preview, which StopAll would otherwise
  // end at once.
  devices_.StopAll();
  devices_.BindCamera(cameras.SelectedDevice());
}

bool TAVWizardModel::Next() {
  if (page_ == kFinish) {
    WriteVideoDeviceIndex(registry_, ini_, cameras.SelectedDevice());
    WriteAudioInDeviceIndex(ini_, microphones.SelectedDevice());
    WriteAudioOutDeviceIndex(ini_, speakers.SelectedDevice());
    return true;
  }
  ++page_;
  PageWork();
  if (page_ == kAudioTest) {
    devices_.EnableSliders(microphones.Chosen(), speakers.Chosen());
    if (!microphones.Chosen() && !speakers.Chosen()) {
      page_ = kVideoTest;
    } else {
      // One of the two may be -1 here, since a single chosen device is enough to show the page.
      devices_.SetUpMixer(microphones.SelectedDevice(), speakers.SelectedDevice());
      ClearMeters();
      devices_.StartLoopback(microphones.SelectedDevice(), speakers.SelectedDevice());
    }
  }
  // Tested after the audio page on purpose: a skipped audio page lands here in the same call, so
  // with no device chosen Next goes from page 1 straight to 4.
  if (page_ == kVideoTest) {
    if (!cameras.Chosen()) page_ = kFinish;
    else devices_.StartPreview();
  }
  return false;
}

void TAVWizardModel::Previous() {
  if (page_ == kWelcome) return;
  --page_;
  PageWork();
  // The reverse order of Next: a skipped video page falls into the audio test below, so with no
  // device chosen page 4 leads back to 1.
  if (page_ == kVideoTest) {
    if (!cameras.Chosen()) page_ = kAudioTest;
    else devices_.StartPreview();
  }
  if (page_ == kAudioTest) {
    devices_.EnableSliders(microphones.Chosen(), speakers.Chosen());
    if (!microphones.Chosen() && !speakers.Chosen()) {
      page_ = kDriverSelect;
    } else {
      devices_.SetUpMixer(microphones.SelectedDevice(), speakers.SelectedDevice());
      ClearMeters();
      devices_.StartLoopback(microphones.SelectedDevice(), speakers.SelectedDevice());
    }
  }
}

TAVWizardModel::Redraw TAVWizardModel::RecordedBlock(const std::uint8_t* data, std::size_t byteCount) {
  // The test format has one channel, so the left peak is the whole block: a peak of -3000 sets
  // both meters to 3000.
  const std::int32_t v = MeterValue(MeasurePeakLevel(kWizardTestFormat, data, byteCount).left);
  Redraw r;
  r.microphone = micMeter.Set(v);
  r.speakers = speakerMeter.Set(v);
  return r;
}

void TAVWizardModel::Cancel() { devices_.StopAll(); }

void TAVWizardModel::CameraChanged() {
  // Choosing no camera binds nothing at this point; PageWork passes -1 at the next page change.
  if (cameras.Chosen()) devices_.BindCamera(cameras.SelectedDevice());
}

void WizardMixer::SetSlider(Control& c, bool microphone, std::uint32_t value) {
  c.slider = value;
  // While this is set, change events that the view raises from OnSliderSet are ignored, so a
  // program update is not written back to the mixer.
  updating_ = true;
  // Clears the flag on every way out, including an exception from the callback; a flag left set
  // would make the sliders dead.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{updating_};
  if (OnSliderSet) OnSliderSet(microphone, value);
}

void WizardMixer::Write(const Control& c, std::uint32_t value) {
  if (c.found) api_.SetValues(c.mixer, c.id, 1, 0, std::vector<std::uint32_t>{value});
}

namespace {

// The first control of line whose upper bound is 0xFFFF.
std::optional<std::uint32_t> FullRangeControl(MixerApi& api, std::uint32_t mixer, const MixerLineInfo& line) {
  if (line.controls == 0) return std::nullopt;
  std::vector<MixerControlInfo> controls;
  if (api.LineControls(mixer, line.lineId, std::min<std::uint32_t>(line.controls, 256), controls) != mixer::kOk)
    return std::nullopt;
  for (const auto& c : controls)
    if (c.maximum == 0xFFFF) return c.controlId;
  return std::nullopt;
}

std::optional<MixerLineInfo> DestinationOfType(MixerApi& api, std::uint32_t mixer, std::uint32_t type) {
  MixerCapsInfo caps;
  if (api.DevCaps(mixer, caps) != mixer::kOk) return std::nullopt;
  // A destination that cannot be read is passed over, and the first one of the wanted type wins.
  for (std::uint32_t d = 0; d < caps.destinations && d < 256; ++d) {
    MixerLineInfo line;
    if (api.DestinationLine(mixer, d, line) == mixer::kOk && line.componentType == type) return line;
  }
  return std::nullopt;
}

}  // namespace

void WizardMixer::SetUp(std::int32_t waveIn, std::int32_t waveOut) {
  // Cleared first, so a lookup that fails below leaves the control not found instead of keeping
  // one from an earlier device.
  mic_ = {};
  spk_ = {};
  std::uint32_t m = 0;
  if (waveIn >= 0 && api_.MixerOfWaveIn(std::uint32_t(waveIn), m) == mixer::kOk) {
    if (auto dest = DestinationOfType(api_, m, mixer::kDstWaveIn)) {
      // A microphone line without a full-range control does not end the search; the next source is
      // tried.
      for (std::uint32_t s = 0; s < dest->connections && s < 256 && !mic_.found; ++s) {
        MixerLineInfo src;
        if (api_.SourceLine(m, dest->destination, s, src) != mixer::kOk) continue;
        if (src.componentType != mixer::kSrcMicrophone) continue;
        if (auto id = FullRangeControl(api_, m, src)) mic_ = {true, m, *id, 0};
      }
    }
  }
  if (waveOut >= 0 && api_.MixerOfWaveOut(std::uint32_t(waveOut), m) == mixer::kOk) {
    if (auto dest = DestinationOfType(api_, m, mixer::kDstSpeakers))
      if (auto id = FullRangeControl(api_, m, *dest)) spk_ = {true, m, *id, 0};
  }
  SetSlider(mic_, true, kStartVolume);
  SetSlider(spk_, false, kStartVolume);
  // Written explicitly, because the slider updates above are barred from writing; a control not
  // found is skipped by Write.
  Write(mic_, kStartVolume);
  Write(spk_, kStartVolume);
}

void WizardMixer::MicSliderChanged(std::uint32_t value) {
  if (updating_) return;
  mic_.slider = value;
  Write(mic_, value);
}

void WizardMixer::SpeakerSliderChanged(std::uint32_t value) {
  if (updating_) return;
  spk_.slider = value;
  Write(spk_, value);
}

bool WizardMixer::ControlChanged(std::uint32_t mixer, std::uint32_t controlId) {
  for (auto [c, microphone] : {std::pair<Control*, bool>{&mic_, true}, {&spk_, false}}) {
    // Both mixer and id must match, since two mixers can use the same control id.
    if (!c->found || c->mixer != mixer || c->id != controlId) continue;
    std::vector<std::uint32_t> v;
    // If the value cannot be read, the slider keeps its position and the notice counts as not
    // handled.
    if (api_.GetValues(mixer, controlId, 1, 0, v) != mixer::kOk || v.size() != 1) return false;
    SetSlider(*c, microphone, v[0]);
    return true;
  }
  return false;
}

}  // namespace rk

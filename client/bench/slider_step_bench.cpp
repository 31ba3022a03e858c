// One slider step of the control bar (SetVolume(1)) and one mode change (SetSpeakMode) on a card of
// 8 sources x 3 controls per destination, each as a ratio to one bare call of the fake mixer in the
// same run: every operation re-reads the lines it passes through.
#include <benchmark/benchmark.h>

#include "client/AudioSet.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/FakeMixer.h"

namespace {

struct Card {
  rk::test::FakeMixer api;
  std::uint32_t volumeId = 0;
  Card() {
    api.logging = false;
    auto& dev = api.AddDevice(u"card");
    for (std::uint32_t type : {rk::mixer::kDstSpeakers, rk::mixer::kDstWaveIn}) {
      auto& dst = api.AddDestination(dev, type, u"dest");
      volumeId = api.AddControl(dev, dst.line, rk::mixer::kVolume, 100).info.controlId;
      api.AddControl(dev, dst.line, rk::mixer::kMute, 0);
      const std::uint32_t kinds[8] = {rk::mixer::kSrcMicrophone, rk::mixer::kSrcWaveOut, rk::mixer::kSrcAnalog,
                                      0x1001, 0x1002, 0x1004, 0x1005, 0x1009};
      const char16_t* names[8] = {u"Mic", u"Wave", u"Stereo Mix", u"Digital", u"Line", u"Synth", u"CD", u"Aux"};
      for (int s = 0; s < 8; ++s) {
        auto& src = api.AddSource(dev, dst, kinds[s], names[s]);
        api.AddControl(dev, src, rk::mixer::kVolume, 100);
        api.AddControl(dev, src, rk::mixer::kMute, 0);
        api.AddControl(dev, src, rk::mixer::kOnOff, 0, rk::mixer::kFlagUniform);
      }
    }
  }
};

// The anchor: one bare call of the fake mixer, timed in the same iteration.
double BareCallSeconds(Card& card) {
  std::vector<std::uint32_t> values;
  return rk::bench::SecondsOf([&] {
    card.api.GetValues(0, card.volumeId, 2, 0, values);
    benchmark::DoNotOptimize(values.data());
  });
}

template <class F>
void Step(benchmark::State& state, F&& step) {
  Card card;
  rk::TAudioSet set(card.api);
  double ours = 0, anchor = 0;
  for (auto _ : state) {
    ours += rk::bench::SecondsOf([&] { step(set); });
    anchor += BareCallSeconds(card);
  }
  state.counters["ours"] = ours / static_cast<double>(state.iterations());
  state.counters["anchor"] = anchor / static_cast<double>(state.iterations());
  state.SetLabel("s/step; one bare mixer call; <= 100");
}

void BM_SliderStepSetVolume1(benchmark::State& state) {
  std::uint32_t v = 0;
  Step(state, [&](rk::TAudioSet& set) { set.SetVolume(rk::TAudioSet::kMicIn, ++v & 0xFFFF); });
}
BENCHMARK(BM_SliderStepSetVolume1);

void BM_SetSpeakMode(benchmark::State& state) {
  Step(state, [](rk::TAudioSet& set) { set.SetSpeakMode(); });
}
BENCHMARK(BM_SetSpeakMode);

}  // namespace

// meterDemo: a flat and an upright level meter fed a made-up signal every 40 ms. OUTPUT clips now
// and then, and its light is lit only while it does; INPUT starts with one clip behind it, and its
// latching light stays lit until the user clicks it.
#include "Controls/LLevelMeter.h"
#include "tests/Controls/Demos/DemoSetup.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The signal's level at a time: a slow swell with a faster flutter on top, of the given height.
double Signal(double seconds, double swell, double middle, double depth)
{
    const double tau = 2 * std::numbers::pi;
    return std::clamp(
        middle + depth * std::sin(tau * seconds / swell) + 0.08 * std::sin(tau * seconds / 0.37), 0.0, 1.0);
}

struct Channel
{
    double peak = 0.0;
    std::int32_t clips = 0;
};

// The peak holds the highest level and falls back by half the scale a second.
void Feed(NV::LLevelMeter& meter, Channel& channel, double level, double seconds, double& last)
{
    channel.peak = std::max(level, channel.peak - 0.5 * std::max(0.0, seconds - last));
    if (level >= 0.97)
        ++channel.clips;
    meter.SetLevels(level, channel.peak, channel.clips);
}

void SetUp(const NV::ControlRCPtr& demo, std::uint32_t elapsedMs)
{
    static Channel output;
    static Channel input{0.0, 1};
    static double last = 0.0;
    const NV::ControlRCPtr panel = demo->FindChildByName(L"panel");
    if (!panel)
        return;
    const auto flat = NV::DynamicCast<NV::LLevelMeter>(panel->FindChildByName(L"output"));
    const auto upright = NV::DynamicCast<NV::LLevelMeter>(panel->FindChildByName(L"input"));
    if (!flat || !upright)
        return;
    if (elapsedMs == 0)
        upright->SetClipLatching(true);
    const double seconds = elapsedMs / 1000.0;
    Feed(*flat, output, Signal(seconds, 2.3, 0.62, 0.36), seconds, last);
    // INPUT stays below the clip level: only its first clip lights it.
    Feed(*upright, input, std::min(0.9, Signal(seconds + 0.8, 3.1, 0.5, 0.3)), seconds, last);
    last = seconds;
}

[[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"meterDemo", &SetUp, 40);
} // namespace

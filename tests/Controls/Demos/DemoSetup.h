#pragma once
// The control demos' setup functions. What a demo shows that its descriptor has no form for
// (table rows, tree nodes, meter levels, graph points, the sizes only an owner sets) is filled in
// by a function registered under the demo's name, in a source file of its own beside the
// descriptor. The runner calls it once the demo's control is built, with 0 ms, and for a demo
// that moves again from the idle pass every periodMs, with the milliseconds since the first call.
//
//   void SetUp(const NV::ControlRCPtr& demo, std::uint32_t elapsedMs);
//   [[maybe_unused]] const bool registered = ControlDemos::RegisterSetup(L"basicsDemo", &SetUp);
#include "ControlBase/LControl.h"

#include <cstdint>
#include <map>
#include <string>

namespace ControlDemos
{
using SetupFunction = void (*)(const NV::ControlRCPtr& demo, std::uint32_t elapsedMs);

struct Setup
{
    SetupFunction function = nullptr;
    // 0 for a demo that does not move.
    std::uint32_t periodMs = 0;
};

inline std::map<std::wstring, Setup>& Setups()
{
    static std::map<std::wstring, Setup> setups;
    return setups;
}

// For the registration at static initialisation; always true.
inline bool RegisterSetup(const wchar_t* demo, SetupFunction function, std::uint32_t periodMs = 0)
{
    Setups()[demo] = {function, periodMs};
    return true;
}

// The demo's setup; none (a null function) when it needs none.
inline Setup FindSetup(const std::wstring& demo)
{
    const auto found = Setups().find(demo);
    return found == Setups().end() ? Setup{} : found->second;
}
} // namespace ControlDemos

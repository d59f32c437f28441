#pragma once

// A label that records every text it is given once created, so that a test sees each text a
// control showed through it, not only the last. Used on the user-interface thread only.

#include "Controls/LLabel.h"

#include <string>
#include <vector>

namespace ControlTesting
{
class LRecordingLabel : public NV::LLabel
{
public:
    using LLabel::LLabel;
    NVRESULT SetText(const NV::StringT<wchar_t, char>& text) override
    {
        if (IsCreated())
            texts.push_back(text.GetBuffer());
        return LLabel::SetText(text);
    }
    std::vector<std::wstring> texts;
};
} // namespace ControlTesting

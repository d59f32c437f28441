#pragma once
// LLabel: a text shown through the label's look. Its text is the control's text (the "LABEL"
// string, or whatever its owner sets); besides, each look can carry a text of its own in the
// label's string table under "LABEL.LOOK." followed by the look's number, which replaces the
// text whenever that look is selected. A label never takes the keyboard focus, and when its
// look cuts its text off it offers the whole text as its tool tip.
#include "ControlBase/LControl.h"

namespace NV
{
class LLabel : public LControl
{
public:
    // The class name the factory makes it for.
    static constexpr const wchar_t* kClassName = L"Framework.Label";
    // The key prefix of the per-look texts.
    static constexpr const wchar_t* kLookTextPrefix = L"LABEL.LOOK.";

    LLabel(const ControlRCPtr& parent, const String& name);

    // Selects the look alone, then sets the text of every "LABEL.LOOK." entry whose number is
    // the index, in key order (so the last such key wins). A look without an entry keeps the
    // text the label has. An index the base refuses returns its error with the text unchanged.
    NVRESULT SelectLook(std::uint32_t index) override;
    // Makes the label not focusable. 0.
    NVRESULT OnCreated() override;
    // The label's own text while its look cuts it off; otherwise the ordinary tool-tip text.
    String GetToolTipText() override;
};
} // namespace NV

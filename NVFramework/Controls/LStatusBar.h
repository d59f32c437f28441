#pragma once
// LStatusBar: the line of text along a window's bottom edge. It keeps a text of its own and can
// show another for a while (a wait cursor's caption); giving its own text back ends that.
//
// This is the part the framework application uses; the bar's looks, panes and the delivery of a
// posted text through its notification build on it.
#include "ControlBase/LControl.h"
#include "Platform/NVResult.h"

namespace NV
{
class LStatusBar : public LControl
{
public:
    LStatusBar(const ControlRCPtr& parent, const String& name);

    // Shows the text at once.
    virtual NVRESULT SetStatusText(const String& text);
    // Shows the text when the bar's notification is delivered; until that part exists, at once.
    virtual NVRESULT PostStatusText(const String& text);
    // The bar's own text (what it shows when nothing temporary is shown).
    virtual String GetStatusText();

    const String& GetShownText() const { return mShownText; }
    void SetOwnText(const String& text) { mOwnText = text; }

private:
    String mOwnText;
    String mShownText;
};
} // namespace NV

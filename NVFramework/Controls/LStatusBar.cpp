#include "Controls/LStatusBar.h"

namespace NV
{
LStatusBar::LStatusBar(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

NVRESULT LStatusBar::SetStatusText(const String& text)
{
    mShownText = text;
    return S_OK;
}

NVRESULT LStatusBar::PostStatusText(const String& text)
{
    return SetStatusText(text);
}

LStatusBar::String LStatusBar::GetStatusText()
{
    return mOwnText;
}
} // namespace NV

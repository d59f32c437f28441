#pragma once
// Helpers of the tests that build controls from descriptors: a skin built in code (descriptors
// with a layout and a control skin of their own, children added in order) and a control class
// that records the steps of its creation into a shared log.
#include "ControlBase/LControl.h"
#include "ControlBase/LControlFactory.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LCreateParamTable.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LSkinDescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace CreationTesting
{
using String = NV::StringT<wchar_t, char>;

// A descriptor of the class and name with a default layout and a control skin of its own; the
// container is the skin "Skin1" of the container class (an application skin when it is empty).
inline NV::RCPtr<NV::LControlDescriptor> Describe(const wchar_t* className, const wchar_t* name,
                                                  const wchar_t* containerClass = L"")
{
    auto descriptor = NV::LControlDescriptor::Create(className, name, containerClass, L"Skin1");
    descriptor->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
    descriptor->SetSkin(NV::MakeRC<NV::LSkinDescriptor>(L"Skin1", className, nullptr));
    return descriptor;
}

// A child of the parent's class, appended after the children it has (layout order rising).
inline NV::RCPtr<NV::LControlDescriptor> AddChild(const NV::RCPtr<NV::LControlDescriptor>& parent,
                                                  const wchar_t* className, const wchar_t* name)
{
    auto child = Describe(className, name, parent->GetClassName().GetBuffer());
    child->GetLayout()->lOrder = static_cast<std::int32_t>(parent->GetSkin()->GetChildren()->GetCount());
    parent->InsertChild(child);
    return child;
}

inline void SetParams(const NV::RCPtr<NV::LControlDescriptor>& descriptor,
                      std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> params)
{
    NV::LCreateParamTable::ParamMap map;
    for (const auto& [name, value] : params)
        map[name] = NV::LCreateParam{value, L"string"};
    descriptor->SetCreateParams(NV::LCreateParamTable::Create(map));
}

inline void SetStrings(const NV::RCPtr<NV::LControlDescriptor>& descriptor,
                       std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> strings)
{
    NV::StringEntryMap entries;
    for (const auto& [id, text] : strings)
        entries[id].texts[9] = text;
    auto table = NV::MakeRC<NV::LStringTable>(entries);
    table->mLanguage = 9;
    descriptor->SetStringTable(table);
}

// Records the steps of its creation and of later calls into the log every instance shares.
class LStepControl : public NV::LControl
{
public:
    LStepControl(const NV::ControlRCPtr& parent, const String& name) : LControl(parent, name) { ++Alive(); }
    ~LStepControl() override { --Alive(); }

    static std::vector<std::wstring>& Log()
    {
        static std::vector<std::wstring> log;
        return log;
    }
    static int& Alive()
    {
        static int alive = 0;
        return alive;
    }
    std::wstring Name() const { return GetName().GetBuffer(); }

    NVRESULT CreateFromDescriptor(const NV::RCPtr<NV::LControlDescriptor>& descriptor) override
    {
        Log().push_back(L"apply " + Name() + (GetRootWindow() ? L" rooted" : L""));
        return LControl::CreateFromDescriptor(descriptor);
    }
    NVRESULT Initialize() override
    {
        Log().push_back(L"init " + Name());
        return LControl::Initialize();
    }
    NVRESULT OnCreated() override
    {
        Log().push_back(L"created " + Name());
        return LControl::OnCreated();
    }
    double SetValue(double value) override
    {
        Log().push_back(L"value " + Name() + L" " + std::to_wstring(value) + L" text=" +
                        GetText().GetBuffer() + L" tip=" + mToolTipText.GetBuffer() +
                        (mLocalHotKeys ? L" keys" : L""));
        return LControl::SetValue(value);
    }

    // The switches a re-applied descriptor changes, with the layout's value at the call.
    bool SetVisible(bool visible) override
    {
        Log().push_back(L"visible " + Name() + Switch(visible, GetLayout() && GetLayout()->visible));
        return LControl::SetVisible(visible);
    }
    void SetEnabled(bool enabled) override
    {
        Log().push_back(L"enabled " + Name() + Switch(enabled, GetLayout() && GetLayout()->enabled));
        LControl::SetEnabled(enabled);
    }
    void SetNotFocusable(bool notFocusable) override
    {
        Log().push_back(L"not focusable " + Name() + Switch(notFocusable, mNotFocusable));
        LControl::SetNotFocusable(notFocusable);
    }

    NVRESULT OnPing(const NV::NotificationDistributorRCPtr&, const NV::ConstNotificationRCPtr&) { return 0; }

    bool WantsTab() const { return mWantsTab; }
    bool UsesParentToolTip() const { return mUsesParentToolTip; }
    bool NotFocusable() const { return mNotFocusable; }
    const NV::RCPtr<NV::LStringTable>& StringTable() const { return mStringTable; }
    const NV::RCPtr<NV::LGlobalHotKeyManager>& LocalHotKeys() const { return mLocalHotKeys; }
    std::size_t LookCount() const { return mLooks.size(); }
    const String& ToolTip() const { return mToolTipText; }

private:
    static std::wstring Switch(bool now, bool before)
    {
        return std::wstring(now ? L" on" : L" off") + (before ? L" (was on)" : L" (was off)");
    }
};

inline NV::RCPtr<NV::LControlFactory> MakeFactory()
{
    auto factory = NV::LControlFactory::Create(L"CreationTests");
    EXPECT_EQ(factory->RegisterControlClass(L"Test.Step", &NV::CreateControl<LStepControl>), S_OK);
    return factory;
}
} // namespace CreationTesting

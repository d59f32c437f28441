// The clipboard over SDL's clipboard on the offscreen driver: text out as UTF-8 and back from the
// cache, objects that stay in the process, another program's text, empty content, a write
// re-entered from inside itself, and the edit requests that reach the focused edit target.
#include "Application/LClipboard.h"
#include "ControlBase/ApplicationServices.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationCenterManager.h"
#include "Platform/Shell/Clipboard.h"
#include "tests/Application/ApplicationTesting.h"
#include "tests/ControlBase/ControlTreeTesting.h"
#include "tests/support/StringPrinting.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using ApplicationTesting::ApplicationFixture;
using ControlTesting::LProbeControl;
using WString = NV::StringT<wchar_t, char>;
namespace Clip = NV::Platform::Clipboard;

std::string SdlText()
{
    char* raw = SDL_GetClipboardText();
    std::string text = raw != nullptr ? raw : "";
    SDL_free(raw);
    return text;
}

WString TextOf(const NV::RCPtr<NV::LTaggableObject>& content)
{
    const auto* text = dynamic_cast<const NV::LStringWrapper*>(content.Get());
    return text != nullptr ? WString(*text) : WString(L"<not text>");
}

class ClipboardTest : public ApplicationFixture
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ApplicationFixture::SetUp();
        clipboard = app->GetClipboard();
    }
    void TearDown() override
    {
        clipboard = nullptr;
        ApplicationFixture::TearDown();
        // Whatever this process owned goes with the display.
        Clip::NoteSystemUpdate();
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void StartVideo() { ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError(); }

    NV::RCPtr<NV::LClipboard> clipboard;
};

TEST_F(ClipboardTest, TextGoesOutAsUtf8AndReadsBackFromTheCacheWithoutAskingTheSystem)
{
    StartVideo();
    const NV::RCPtr<NV::LTaggableObject> hello = NV::MakeWrapperStringable(WString(L"h\u00e9llo"));
    ASSERT_EQ(S_OK, clipboard->SetText(hello));
    EXPECT_EQ("h\xc3\xa9llo", SdlText());
    EXPECT_EQ(6u, SdlText().size());

    // Changed behind the layer's back: a read that asked the system would see it.
    ASSERT_EQ(0, SDL_SetClipboardText("changed"));
    EXPECT_EQ(hello.Get(), clipboard->GetText().Get());
    EXPECT_EQ(hello.Get(), clipboard->GetText().Get());
}

// Controls below the application library reach this clipboard through the application's services.
TEST_F(ClipboardTest, TheApplicationServicesReadAndWriteThisClipboard)
{
    StartVideo();
    NV::LApplicationServices& services = NV::GetApplicationServices();
    const NV::RCPtr<NV::LTaggableObject> hello = NV::MakeWrapperStringable(WString(L"hello"));
    ASSERT_EQ(S_OK, services.SetClipboardContent(hello));
    EXPECT_EQ("hello", SdlText());
    EXPECT_EQ(hello.Get(), clipboard->GetText().Get());
    EXPECT_EQ(hello.Get(), services.GetClipboardContent().Get());
}

TEST_F(ClipboardTest, AnObjectThatIsNotTextStaysInTheProcess)
{
    StartVideo();
    const NV::RCPtr<NV::LTaggableObject> object = NV::MakeRC<NV::LTaggableObject>();
    ASSERT_EQ(S_OK, clipboard->SetText(object));
    EXPECT_EQ("", SdlText());
    EXPECT_TRUE(Clip::IsFormatAvailable(Clip::CF_PRIVATEFIRST));
    EXPECT_FALSE(Clip::IsFormatAvailable(Clip::CF_TEXT));
    EXPECT_EQ(object.Get(), clipboard->GetText().Get());
    EXPECT_EQ(object.Get(), clipboard->GetText().Get());
}

TEST_F(ClipboardTest, AnotherProgramsTextGivesANewWrapperOnce)
{
    StartVideo();
    const NV::RCPtr<NV::LTaggableObject> object = NV::MakeRC<NV::LTaggableObject>();
    ASSERT_EQ(S_OK, clipboard->SetText(object));

    // Another program takes the clipboard over: SDL reports it, the window host passes it on.
    ASSERT_EQ(0, SDL_SetClipboardText("from elsewhere"));
    Clip::NoteSystemUpdate();
    EXPECT_FALSE(Clip::IsFormatAvailable(Clip::CF_PRIVATEFIRST));
    const NV::RCPtr<NV::LTaggableObject> first = clipboard->GetText();
    EXPECT_EQ(WString(L"from elsewhere"), TextOf(first));
    EXPECT_EQ(first.Get(), clipboard->GetText().Get());

    // One program's text replacing another's is not reported; the read still sees it.
    ASSERT_EQ(0, SDL_SetClipboardText("\xe2\x82\xac then"));
    const NV::RCPtr<NV::LTaggableObject> second = clipboard->GetText();
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(WString(L"\u20ac then"), TextOf(second));
    EXPECT_EQ(second.Get(), clipboard->GetText().Get());

    ASSERT_EQ(0, SDL_SetClipboardText(""));
    EXPECT_FALSE(clipboard->GetText());
}

// Another program's text need not be well-formed UTF-8: each faulty sequence reads as U+FFFD
// and everything after it still arrives.
TEST_F(ClipboardTest, AnotherProgramsMalformedTextArrivesWholeWithReplacementCharacters)
{
    StartVideo();
    struct Case
    {
        const char* bytes;
        const wchar_t* text;
    };
    // Octal escapes, so that no letter after a byte is read as part of it.
    const Case cases[] = {
        {"ab\377cd", L"ab\uFFFDcd"},                             // a byte that starts nothing
        {"\200x\277", L"\uFFFDx\uFFFD"},                         // stray continuation bytes
        {"a\342\202b \303\251", L"a\uFFFDb \u00e9"},             // a sequence cut short
        {"\300\257end", L"\uFFFDend"},                           // an overlong form
        {"\355\240\200z\360\237\216\271", L"\uFFFDz\U0001F3B9"}, // a surrogate, then a whole one
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(0, SDL_SetClipboardText(c.bytes));
        Clip::NoteSystemUpdate();
        EXPECT_EQ(WString(c.text), TextOf(clipboard->GetText())) << c.bytes;
    }
}

TEST_F(ClipboardTest, TheRunLoopPassesSdlsClipboardNewsOn)
{
    StartVideo();
    ASSERT_EQ(S_OK, clipboard->SetText(NV::MakeRC<NV::LTaggableObject>()));
    SDL_Event update{};
    update.type = SDL_CLIPBOARDUPDATE;
    ASSERT_EQ(1, SDL_PushEvent(&update));
    ASSERT_TRUE(NV::Platform::MessageLoop::PostQuitMessage(0));
    NV::Platform::MessageLoop::Run([](std::int32_t) { return false; });
    EXPECT_FALSE(Clip::IsFormatAvailable(Clip::CF_PRIVATEFIRST));
    EXPECT_FALSE(clipboard->GetText());
}

TEST_F(ClipboardTest, EmptyContentLeavesTheSystemAloneAndTheNextWriteWorks)
{
    StartVideo();
    ASSERT_EQ(S_OK, clipboard->SetText(NV::MakeWrapperStringable(WString(L"kept"))));
    EXPECT_EQ(S_OK, clipboard->SetText(NV::RCPtr<NV::LTaggableObject>()));
    EXPECT_EQ("kept", SdlText());
    EXPECT_FALSE(clipboard->GetText());

    const NV::RCPtr<NV::LTaggableObject> next = NV::MakeWrapperStringable(WString(L"next"));
    EXPECT_EQ(S_OK, clipboard->SetText(next));
    EXPECT_EQ("next", SdlText());
    EXPECT_EQ(next.Get(), clipboard->GetText().Get());
}

TEST_F(ClipboardTest, AWriteReenteredFromInsideItselfAnswersOneAndTouchesNothing)
{
    StartVideo();
    const NV::RCPtr<NV::LTaggableObject> first = NV::MakeWrapperStringable(WString(L"first"));
    const NV::RCPtr<NV::LTaggableObject> second = NV::MakeWrapperStringable(WString(L"second"));
    ASSERT_EQ(S_OK, clipboard->SetText(first));

    // Emptying the clipboard this process owns tells the owner its content is gone, from inside
    // the write; the framework application answers that with an empty write.
    std::vector<NVRESULT> nested;
    const Clip::LostContentHandler previous = Clip::SetLostContentHandler(
        [&]
        {
            previous();
            nested.push_back(clipboard->SetText(NV::MakeWrapperStringable(WString(L"nested"))));
        });
    EXPECT_EQ(S_OK, clipboard->SetText(second));
    Clip::SetLostContentHandler(previous);

    EXPECT_EQ(std::vector<NVRESULT>{1}, nested);
    EXPECT_EQ("second", SdlText());
    EXPECT_EQ(second.Get(), clipboard->GetText().Get());
}

TEST_F(ClipboardTest, WithoutTheDisplayNothingIsWrittenAndInitializeNeverStartsIt)
{
    EXPECT_EQ(S_OK, clipboard->Initialize());
    EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_VIDEO));
    const NV::RCPtr<NV::LTaggableObject> text = NV::MakeWrapperStringable(WString(L"x"));
    EXPECT_EQ(E_FAIL, clipboard->SetText(text));
    EXPECT_FALSE(clipboard->GetText());
    EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_VIDEO));
}

// A control that is an edit target and records the edits it is asked for.
class LEditProbe : public LProbeControl
{
public:
    using LProbeControl::LProbeControl;
    bool IsEditTarget() override { return editTarget; }
    bool GetEditCapabilities(std::int32_t code) override { return capable && code >= 0; }
    NVRESULT PerformEdit(std::int32_t code) override
    {
        edits.push_back(code);
        return S_OK;
    }

    bool editTarget = true;
    bool capable = true;
    std::vector<std::int32_t> edits;
};

TEST_F(ClipboardTest, EditRequestsReachTheFocusedEditTargetOnlyOnceInitialised)
{
    ControlTesting::FakeOSWindow& window = AddWindow(true);
    NV::RCPtr<LEditProbe> target(new LEditProbe(NV::ControlRCPtr(), L"target"));
    target->SetCreated(true);
    const NV::RCPtr<LProbeControl> child = LProbeControl::Make(NV::ControlRCPtr(target), L"child");
    window.rootWindow->StoreFocusControl(NV::ControlRCPtr(child));

    const NV::NotificationDistributorRCPtr distributor(NV::GetNotificationDistributor());
    const auto post = [&](const wchar_t* name)
    {
        distributor->PostNotification(NV::ConstNotificationRCPtr(NV::LNotification::Create(name)));
    };

    // Before Initialize even a delivered request reaches nothing.
    clipboard->OnNotification(distributor,
                              NV::ConstNotificationRCPtr(NV::LNotification::Create(L"NID_EDIT_COPY_REQ")));
    EXPECT_TRUE(target->edits.empty());

    ASSERT_EQ(S_OK, clipboard->Initialize());
    for (const wchar_t* name :
         {L"NID_EDIT_DELETE_REQ", L"NID_EDIT_CUT_REQ", L"NID_EDIT_COPY_REQ", L"NID_EDIT_PASTE_REQ"})
        post(name);
    EXPECT_EQ((std::vector<std::int32_t>{0, 1, 2, 3}), target->edits);
    EXPECT_TRUE(clipboard->FocusSupportsEditRequest(2));
    EXPECT_TRUE(NV::GetApplicationServices().FocusSupportsEditRequest(2));

    // A target that cannot serve the request now, one that is no edit target, and no active
    // root window: nothing happens and the focus supports nothing.
    struct Case
    {
        const char* what;
        bool editTarget;
        bool capable;
        bool active;
    };
    for (const Case& c : {Case{"not capable", true, false, true}, Case{"no edit target", false, true, true},
                          Case{"no active root", true, true, false}})
    {
        target->edits.clear();
        target->editTarget = c.editTarget;
        target->capable = c.capable;
        window.active = c.active;
        post(L"NID_EDIT_PASTE_REQ");
        EXPECT_TRUE(target->edits.empty()) << c.what;
        EXPECT_FALSE(clipboard->FocusSupportsEditRequest(3)) << c.what;
        EXPECT_FALSE(NV::GetApplicationServices().FocusSupportsEditRequest(3)) << c.what;
    }
    window.rootWindow->StoreFocusControl(NV::ControlRCPtr());
}
} // namespace

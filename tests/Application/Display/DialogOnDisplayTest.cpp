// A dialog of the framework run modally over the main window on a real X display, driven by the
// display's pointer as a user would: a click on the main window's EXIT button while the dialog
// runs goes nowhere (and reaches it once the dialog is gone), a click on the dialog's Cancel
// button ends it with 2. A screenshot of the dialog over the main window goes to the build tree
// for a person to look at. And the first click on a dialog after the window above it closed, and
// a click giving the keyboard to a window that another had taken it from. Skipped without a
// display.
#include "tests/Application/Display/DisplayTesting.h"

#include "Controls/LDialog.h"
#include "Notification/LNotificationReceiver.h"
#include "Notification/NotificationNames.h"
#include "System/KeyCode.h"
#include "System/LKeyParam.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace WindowTesting;
namespace P = NV::Platform;

// A dialog with OK and Cancel on a light face.
std::string DialogSkin()
{
    std::string looks;
    for (int i = 0; i < 14; ++i)
        looks += std::string(i == 0 ? "" : ",") + "\"ButtonFace\"";
    const auto button = [](const char* name, const char* text, int x)
    {
        return std::string(R"({"name": ")") + name + R"(", "class": "Framework.Button", "skin": "Plain",
            "layout": {"clip": true, "zOrder": 0, "tabStop": 1, "visible": true, "lOrder": 0,
                "xPlacement": {"position": {"anchor": 0, "docked": false, "relOffset": 0, "absOffset": )" +
               std::to_string(x) + R"(, "reference": "client"},
                    "size": {"relOffset": 0, "absOffset": 100, "reference": "self"},
                    "minSize": {"relOffset": 0, "absOffset": 0, "reference": "self"},
                    "maxSize": {"relOffset": 0, "absOffset": 0, "reference": "self"}},
                "yPlacement": {"position": {"anchor": 0, "docked": false, "relOffset": 0, "absOffset": 90,
                                            "reference": "client"},
                    "size": {"relOffset": 0, "absOffset": 32, "reference": "self"},
                    "minSize": {"relOffset": 0, "absOffset": 0, "reference": "self"},
                    "maxSize": {"relOffset": 0, "absOffset": 0, "reference": "self"}}},
            "stringTable": [{"id": "LABEL", "strings": [{"lcid": 9, "text": ")" +
               text + R"("}]}]})";
    };
    return R"({"colorizers": [{"name": "Face", "type": "solid", "color": "#E8E8E8FF"},
                       {"name": "Key", "type": "solid", "color": "#3060A0FF"},
                       {"name": "Ink", "type": "solid", "color": "#FFFFFFFF"}],
        "parts": [{"name": "Face", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Face"},
                  {"name": "Key", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Key"},
                  {"name": "Ink", "width": 4, "height": 4, "resize": "stretch", "colorizer": "Ink"}],
        "looks": [{"name": "DialogFace", "clientPart": {"name": "Face", "offsetLeft": 0, "offsetTop": 0,
                                                        "offsetRight": 0, "offsetBottom": 0}},
                  {"name": "ButtonFace", "clientPart": {"name": "Key", "offsetLeft": 0, "offsetTop": 0,
                                                        "offsetRight": 0, "offsetBottom": 0},
                   "text": {"xAlignment": 0.5, "xRelOffset": [0, 1], "xAbsOffset": [0, 0], "yAlignment": 0.5,
                            "yRelOffset": [0, 1], "yAbsOffset": [0, 0], "part": "Ink"}}],
        "controls": [{"class": "Framework.Button", "skin": "Plain", "lookList": [)" +
           looks + R"(]},
            {"class": "Framework.Dialog", "skin": "Plain", "lookList": ["DialogFace"], "subControls": [)" +
           button("buttonOK", "OK", 40) + "," + button("buttonCancel", "Cancel", 180) + R"(]}],
        "skins": [{"name": "S", "subControls": [
            {"name": "dialog", "class": "Framework.Dialog", "skin": "Plain",
             "layout": {"clip": true, "zOrder": 0, "tabStop": 0, "visible": true, "lOrder": 0,
                "xPlacement": {"position": {"anchor": 0, "docked": false, "relOffset": 0, "absOffset": 250,
                                            "reference": "parent"},
                    "size": {"relOffset": 0, "absOffset": 320, "reference": "self"},
                    "minSize": {"relOffset": 0, "absOffset": 320, "reference": "self"},
                    "maxSize": {"relOffset": 0, "absOffset": 320, "reference": "self"}},
                "yPlacement": {"position": {"anchor": 0, "docked": false, "relOffset": 0, "absOffset": 150,
                                            "reference": "parent"},
                    "size": {"relOffset": 0, "absOffset": 150, "reference": "self"},
                    "minSize": {"relOffset": 0, "absOffset": 150, "reference": "self"},
                    "maxSize": {"relOffset": 0, "absOffset": 150, "reference": "self"}}},
             "stringTable": [{"id": "LABEL", "strings": [{"lcid": 9, "text": "Discard the changes?"}]}]}]}]})";
}

class LExitClickCounter : public NV::LNotificationReceiver
{
public:
    NVRESULT OnNotification(const NV::NotificationDistributorRCPtr&,
                            const NV::ConstNotificationRCPtr&) override
    {
        ++count;
        return S_OK;
    }
    NVRESULT OnDistributorGoingAway(const NV::NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override
    {
        return distributor->UnregisterForNotification(NV::RCPtr<NV::LNotificationReceiver>(this), id);
    }
    int count = 0;
};

// A button that notes, at each press it takes, whether its window's focus had come back by then.
class LPressNotingButton : public NV::LButton
{
public:
    using LButton::LButton;
    NVRESULT OnMouseDown(const NV::RCPtr<NV::LMouseButtonParam>& button) override
    {
        const NV::RCPtr<NV::IRootWindow> root = GetTopRootWindowRef();
        focusBackAtPress.push_back(root && root->GetFocusControl());
        return LButton::OnMouseDown(button);
    }
    std::vector<bool> focusBackAtPress;
};

// A dialog that notes the keys pressed in it, whether its own focus or a child's left them.
class LKeyNotingDialog : public NV::LDialog
{
public:
    using LDialog::LDialog;
    NVRESULT OnKeyHook(const NV::RCPtr<NV::LKeyParam>& key) override
    {
        Note(key);
        return LDialog::OnKeyHook(key);
    }
    NVRESULT BubbleKey(const NV::RCPtr<NV::LKeyParam>& key) override
    {
        Note(key);
        return LDialog::BubbleKey(key);
    }
    void Note(const NV::RCPtr<NV::LKeyParam>& key)
    {
        if (key && (key->GetKeyWord() & NV::KeyCode::kKeyDown) != 0)
            pressedKeys.push_back(static_cast<int>((key->GetKeyWord() >> 16) & 0xFF));
    }
    std::vector<int> pressedKeys;
};

class DialogOnDisplayTest : public ShippedWindowOnDisplay
{
protected:
    static int XdoTool(const std::string& arguments)
    {
        return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
    }
    // A click of the display's pointer on the middle of the control of the window.
    static int ClickOn(NV::OSWindow* host, const NV::ControlRCPtr& control)
    {
        const NV::PointT<double> origin = control->GetOriginInRoot();
        const NV::RectT<double> rect = control->GetRect();
        NV::PointT<std::int32_t> screen;
        host->ClientToScreen(screen, {static_cast<std::int32_t>(origin.x + rect.width / 2),
                                      static_cast<std::int32_t>(origin.y + rect.height / 2)});
        return XdoTool("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y) + " click 1");
    }

    // The dialog of the skin, read as the application reads its descriptor; the read skin is
    // kept for the test.
    NV::RCPtr<NV::LControlDescriptor> DialogDescriptor(const std::string& skin)
    {
        EXPECT_EQ(factory->RegisterControlClass(NV::LDialog::kClassName, &NV::CreateControl<NV::LDialog>),
                  S_OK);
        const nlohmann::json document = nlohmann::json::parse(skin);
        NV::JsonSkinReadContext context(L"", document, cache);
        dialogSkin = context.ReadApplication();
        return factory->GetSkinDescriptor(L"dialog", *dialogSkin->GetSkins().GetAt(0));
    }
    struct OpenedDialog
    {
        NV::RCPtr<NV::LDialog> dialog;
        std::int32_t index = -1;
        NV::OSWindow* host = nullptr;
    };
    // A dialog made from the descriptor and placed in a root window of its own, not yet shown; the
    // host is null where any step failed.
    OpenedDialog OpenDialog(const NV::RCPtr<NV::LControlDescriptor>& descriptor)
    {
        OpenedDialog opened;
        opened.dialog = NV::DynamicCast<NV::LDialog>(factory->CreateControl(descriptor, NV::ControlRCPtr()));
        if (!opened.dialog)
            return opened;
        opened.dialog->CalculatePlacement();
        opened.index = app->CreateRootWindow(NV::ControlRCPtr(opened.dialog), false, true, false, false);
        if (opened.index >= 0)
            opened.host = NV::OSWindow::FromServices(app->GetRootWindow(opened.index)->GetOSServices());
        return opened;
    }

    NV::ControlSkinCache cache;
    NV::RCPtr<NV::LApplicationDescriptor> dialogSkin;
};

TEST_F(DialogOnDisplayTest, AModalDialogIgnoresClicksOnItsOwnerAndEndsWithCancel)
{
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    const NV::RCPtr<NV::LControlDescriptor> descriptor = DialogDescriptor(DialogSkin());
    ASSERT_TRUE(descriptor);
    const OpenedDialog opened = OpenDialog(descriptor);
    ASSERT_NE(opened.host, nullptr);
    const NV::RCPtr<NV::LDialog>& dialog = opened.dialog;
    NV::OSWindow* dialogHost = opened.host;
    const std::int32_t index = opened.index;

    const NV::ControlRCPtr exit = MainProbe()->FindChildByName(L"buttonExit");
    ASSERT_TRUE(exit);
    const auto exitClicks = NV::MakeRC<LExitClickCounter>();
    ASSERT_GE(exit->RegisterForNotification(exitClicks, NV::NID_LEFT_CLICK), 0);
    const NV::ControlRCPtr cancel = dialog->FindChildByName(L"buttonCancel");
    ASSERT_TRUE(cancel);

    // The user's steps, one per tick of a timer that runs inside the dialog's loop, from the
    // first tick that finds the dialog shown (a loaded machine can delay that past any fixed
    // time; after 30 s the steps start all the same).
    int token = 0;
    int tick = 0;
    int waited = 0;
    int exitClicksWhileOpen = -1;
    P::MessageLoop::SetTargetHandler(
        &token,
        [&](const P::LoopMessage&)
        {
            if (tick == 0 && !(SDL_GetWindowFlags(Library(dialogHost)) & SDL_WINDOW_SHOWN) && ++waited < 200)
                return;
            ++tick;
            if (tick == 2)
            {
                EXPECT_EQ(ClickOn(main, exit), 0);
            }
            else if (tick == 4)
            {
                exitClicksWhileOpen = exitClicks->count;
#ifdef WINDOW_SCREENSHOT_DIR
                const std::string command = std::string("mkdir -p '") + WINDOW_SCREENSHOT_DIR +
                                            "' && import -window root '" + WINDOW_SCREENSHOT_DIR +
                                            "/ModalDialog.png' 2>/dev/null";
                EXPECT_EQ(std::system(command.c_str()), 0) << command;
#endif
                EXPECT_EQ(ClickOn(dialogHost, cancel), 0);
            }
            else if (tick == 200)
            {
                // The click never arrived in 30 s: end the loop all
                // the same.
                app->GetRootWindow(index)->SetPendingValue(-99);
            }
        });
    P::MessageLoop::SetTimer(&token, 1, 150);
    const std::int32_t result = dialog->RunModal();
    P::MessageLoop::KillTimer(&token, 1);
    P::MessageLoop::RemoveTargetHandler(&token);

    EXPECT_EQ(result, 2);
    EXPECT_EQ(dialog->GetResult(), 2);
    EXPECT_EQ(exitClicksWhileOpen, 0);
    EXPECT_EQ(app->GetRootWindowCount(), 1);
    EXPECT_FALSE(main->IsInputDisabled());

    // The same click reaches EXIT once the dialog is gone (waited for up to 10 s).
    ASSERT_EQ(ClickOn(main, exit), 0);
    for (int i = 0; i < 500 && exitClicks->count == 0; ++i)
    {
        SDL_Delay(20);
        Pump();
    }
    EXPECT_EQ(exitClicks->count, 1);
    exit->UnregisterForNotification(exitClicks, NV::NID_LEFT_CLICK);
}

// Without a window manager nothing gives the focus back when the window that had it closes: the
// dialog under it is left without the focus. A click on it acts all the same, as a click on a
// window does on a desktop: it makes the window the active one, whose focus comes back before the
// press reaches the control under the pointer (a press that came first would find its effects
// undone by the focus coming back after it: a menu it opened closed again).
TEST_F(DialogOnDisplayTest, TheFirstClickOnADialogAfterTheWindowAboveItClosedActs)
{
    ASSERT_NE(OpenMainWindow(), nullptr);
    EXPECT_EQ(factory->RegisterControlClass(L"Test.NotingButton", &NV::CreateControl<LPressNotingButton>),
              S_OK);
    std::string skin = DialogSkin();
    const std::string button = "Framework.Button";
    for (std::size_t at = skin.find(button); at != std::string::npos; at = skin.find(button, at))
        skin.replace(at, button.size(), "Test.NotingButton");
    const NV::RCPtr<NV::LControlDescriptor> descriptor = DialogDescriptor(skin);
    ASSERT_TRUE(descriptor);
    // Two dialogs in one place, each shown modeless; the later one, shown over the first, takes
    // the focus.
    std::vector<NV::RCPtr<NV::LDialog>> dialogs;
    std::vector<NV::OSWindow*> hosts;
    std::int32_t upper = -1;
    for (int i = 0; i < 2; ++i)
    {
        const OpenedDialog opened = OpenDialog(descriptor);
        ASSERT_NE(opened.host, nullptr);
        opened.host->Show(NV::OSWindow::SW_SHOW);
        Pump();
        dialogs.push_back(opened.dialog);
        hosts.push_back(opened.host);
        upper = opened.index;
    }
    ASSERT_TRUE(hosts[1]->HasFocus());
    ASSERT_EQ(app->GetRootWindowCount(), 3);
    ASSERT_EQ(app->GetRootWindow(upper)->Close(), S_OK);
    for (int i = 0; i < 5 && app->GetRootWindowCount() == 3; ++i)
    {
        SDL_Delay(20);
        Pump();
    }
    ASSERT_EQ(app->GetRootWindowCount(), 2);
    ASSERT_FALSE(hosts[0]->HasFocus()) << "the focus went back to the dialog by itself";

    const NV::ControlRCPtr ok = dialogs[0]->FindChildByName(L"buttonOK");
    auto* noting = dynamic_cast<LPressNotingButton*>(ok.Get());
    ASSERT_NE(noting, nullptr);
    const auto clicks = NV::MakeRC<LExitClickCounter>();
    ASSERT_GE(ok->RegisterForNotification(clicks, NV::NID_LEFT_CLICK), 0);
    ASSERT_EQ(ClickOn(hosts[0], ok), 0);
    for (int i = 0; i < 10 && clicks->count == 0; ++i)
    {
        SDL_Delay(20);
        Pump();
    }
    EXPECT_EQ(clicks->count, 1) << "the first click was lost";
    EXPECT_EQ(noting->focusBackAtPress, std::vector<bool>{true});
    ok->UnregisterForNotification(clicks, NV::NID_LEFT_CLICK);
    // OK ended the dialog, whose window is gone with it.
    for (int i = 0; i < 10 && app->GetRootWindowCount() > 1; ++i)
    {
        SDL_Delay(20);
        Pump();
    }
    EXPECT_EQ(dialogs[0]->GetResult(), 1);
    EXPECT_EQ(app->GetRootWindowCount(), 1);
}

// The keyboard went to another window while this one kept a control focused. A click on it makes
// it the active window with the keyboard, as on a desktop: the key typed next reaches it.
TEST_F(DialogOnDisplayTest, AClickGivesTheKeyboardToAWindowThatHoldsAFocusedControl)
{
    NV::OSWindow* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(factory->RegisterControlClass(L"Test.KeyNotingDialog", &NV::CreateControl<LKeyNotingDialog>),
              S_OK);
    std::string skin = DialogSkin();
    const std::string dialogClass = "Framework.Dialog";
    for (std::size_t at = skin.find(dialogClass); at != std::string::npos; at = skin.find(dialogClass, at))
        skin.replace(at, dialogClass.size(), "Test.KeyNotingDialog");
    const NV::RCPtr<NV::LControlDescriptor> descriptor = DialogDescriptor(skin);
    ASSERT_TRUE(descriptor);
    const OpenedDialog opened = OpenDialog(descriptor);
    ASSERT_NE(opened.host, nullptr);
    auto* noting = dynamic_cast<LKeyNotingDialog*>(opened.dialog.Get());
    ASSERT_NE(noting, nullptr);
    opened.host->Show(NV::OSWindow::SW_SHOW);
    Pump();
    ASSERT_TRUE(opened.host->HasFocus());

    // The main window takes the keyboard; no window manager raises it, so the dialog stays in
    // sight above it. Its OK button then holds its focus, as a window's control goes on holding it
    // while another window has the keyboard.
    ASSERT_EQ(main->SetFocus(), S_OK);
    for (int i = 0; i < 5 && opened.host->HasFocus(); ++i)
    {
        SDL_Delay(20);
        Pump();
    }
    ASSERT_TRUE(main->HasFocus());
    ASSERT_FALSE(opened.host->HasFocus());
    const NV::ControlRCPtr ok = opened.dialog->FindChildByName(L"buttonOK");
    ASSERT_TRUE(ok);
    for (int i = 0; i < 5; ++i)
    {
        SDL_Delay(20);
        Pump();
    }
    ok->SetFocus(true);
    ASSERT_TRUE(app->GetRootWindow(opened.index)->GetFocusControl());
    ASSERT_FALSE(opened.host->HasFocus());

    // A click on the dialog's face, away from its buttons, then a key.
    ASSERT_EQ(ClickOn(opened.host, NV::ControlRCPtr(opened.dialog)), 0);
    for (int i = 0; i < 5; ++i)
    {
        SDL_Delay(20);
        Pump();
    }
    ASSERT_EQ(XdoTool("key x"), 0);
    for (int i = 0; i < 10 && noting->pressedKeys.empty(); ++i)
    {
        SDL_Delay(20);
        Pump();
    }
    EXPECT_EQ(noting->pressedKeys, std::vector<int>{'X'});
}
} // namespace

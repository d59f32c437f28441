// The shipped application descriptor as the program loads it: its one skin with font, language
// and application texts; the main window's children with their classes, looks, rectangles,
// fonts and first visibility; every text of the labels and buttons; the tool tip; and every look
// slot and image the built controls use.
#include "Renderer/LFont.h"
#include "Settings/LStringTable.h"
#include "ShippedDescriptorTesting.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LFontDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "SkinModel/LLook.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "Utilities/Graphics/LBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace ShippedTesting;
using NV::ControlRCPtr;
using SkinTesting::Utf8;

// Returns the base name of the look in slot index, or an empty string when the slot, its
// descriptor or its base is missing, so a wrong slot fails as a mismatch of names rather than a
// null dereference.
std::string LookName(const ControlRCPtr& control, std::int32_t index)
{
    const NV::RCPtr<NV::LLook>& look = control->GetLook(index);
    if (!look || !look->GetDescriptor() || !look->GetDescriptor()->GetBase())
        return "";
    return Utf8(look->GetDescriptor()->GetBase()->GetName());
}

std::string ClassName(const ControlRCPtr& control)
{
    // A control built without a descriptor gives an empty class name, which no expected entry
    // matches.
    return control->GetDescriptor() ? Utf8(control->GetDescriptor()->GetClassName()) : "";
}

// Adds nothing to ShippedDescriptorFixture; it only gives the cases below their own suite name.
class ShippedDescriptorTest : public ShippedDescriptorFixture
{
};

TEST_F(ShippedDescriptorTest, LoadsAsJsonWithOneEnglishSkinItsFontAndTheApplicationTexts)
{
    EXPECT_EQ(factory->GetStorageKind(), 2) << "loaded as JSON";
    const NV::RCPtr<NV::LApplicationDescriptor> application = factory->GetApplicationDescriptor();
    ASSERT_TRUE(application);
    // The descriptor lists exactly one locale and the factory exactly one skin; the skin's name is
    // then read through the application descriptor, so the two views must agree.
    ASSERT_EQ(application->GetLocales().GetCount(), 1u);
    EXPECT_EQ(*application->GetLocales().GetAt(0), 9u);
    ASSERT_EQ(factory->GetSkinCount(), 1u);
    const NV::RCPtr<NV::LAppSkin>& skin = *application->GetSkins().GetAt(0);
    EXPECT_EQ(Utf8(skin->GetName().name), "Skin1");

    NV::StringT<wchar_t, char> family;
    float size = 0;
    // Starts at -1, not 0, so that a GetSkinFont call which left it untouched cannot pass the
    // check for style 0.
    std::int32_t style = -1;
    // A negative NVRESULT is a failure here; the out parameters are only compared once this has
    // passed, since ASSERT stops the test.
    ASSERT_GE(factory->GetSkinFont(family, size, style), 0);
    EXPECT_EQ(Utf8(family), "Arial");
    // EXPECT_FLOAT_EQ, since 8.25 comes back as a float.
    EXPECT_FLOAT_EQ(size, 8.25f);
    EXPECT_EQ(style, 0);

    const NV::RCPtr<NV::LStringTable> texts = factory->GetSkinStringTable();
    ASSERT_TRUE(texts);
    struct Text
    {
        const wchar_t* id;
        const char* text;
    };
    // The filter text keeps its pipe-separated pairs of description and pattern, compared as one
    // string.
    for (const Text& entry :
         {Text{L"WAITING_FOR_DEVICE_TO_ENTER_UPDATE_MODE_CURSOR_TITLE", "Putting Device in Update Mode..."},
          Text{L"SELECT_FIRMWARE_FILE_DIALOG_TITLE", "Select Firmware File"},
          Text{L"SELECT_FIRMWARE_FILE_DIALOG_FILE_FILTER",
               "Firmware Files (*.bin)|*.bin|All files (*.*)|*.*"},
          Text{L"SELECT_FIRMWARE_FILE_DEFAULT_FILE_EXTENSION", "*.bin"}})
    {
        NV::StringT<wchar_t, char> text;
        // GetString reports presence separately, so a missing identifier shows as its own failure
        // before the empty text is compared.
        EXPECT_TRUE(texts->GetString(entry.id, text)) << Utf8(entry.id);
        EXPECT_EQ(Utf8(text), entry.text);
    }
}

TEST_F(ShippedDescriptorTest, TheMainWindowsChildrenHaveTheirClassLookRectangleFontAndFirstVisibility)
{
    // BuildMainControl with no argument here; the drawing test passes a DPI to it.
    const ControlRCPtr main = BuildMainControl();
    ASSERT_TRUE(main);
    EXPECT_EQ(ClassName(main), "FirmwareUpdater.MainControl");
    EXPECT_EQ(LookName(main, 0), "Tidewell.MasterBackground");
    // The rectangle starts at the origin and is 800 by 630; the layout's minimum and maximum sizes
    // below are equal in each direction, so the layout fixes it at that size.
    EXPECT_EQ(main->GetRect(), (NV::RectT<double>{0, 0, 800, 630}));
    const NV::RCPtr<NV::LLayoutDescriptor>& layout = main->GetLayout();
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->xMinSize.absOffset, 800);
    EXPECT_EQ(layout->xMaxSize.absOffset, 800);
    EXPECT_EQ(layout->yMinSize.absOffset, 630);
    EXPECT_EQ(layout->yMaxSize.absOffset, 630);
    // The main control's LABEL text and the last title the test window recorded are the same
    // string.
    EXPECT_EQ(Utf8(main->LookUpString(L"LABEL")), "Tervo Instruments");
    ASSERT_FALSE(window->titles.empty());
    EXPECT_EQ(window->titles.back(), L"Tervo Instruments") << "the company's name is the window's title";

    // Returns an empty rectangle for a missing child, so rows that derive from it get zeros
    // instead of crashing; the loop's ASSERT_TRUE then names the missing child.
    const auto rect = [&](const wchar_t* name)
    {
        const ControlRCPtr child = main->FindChildByName(name);
        return child ? child->GetRect() : NV::RectT<double>{};
    };
    const auto bottom = [&](const wchar_t* name)
    {
        // Bottom edge as y plus height, reading the child's rectangle twice.
        return rect(name).y + rect(name).height;
    };
    // Sizes that follow the text are only checked to have grown to hold it.
    constexpr double kContent = std::numeric_limits<double>::quiet_NaN();
    // The bar and the wide labels span 680: the 800-wide client less a 60 margin on each side.
    const double barWidth = 800 - 60 - 60;
    // Placed in this order, so the rows below read their siblings' final rectangles.
    struct Child
    {
        // Fields in the order the initialisers below give them: name, class, look of slot 0, then
        // x, width, y, height.
        const wchar_t* name;
        const char* className;
        const char* look;
        // x is never kContent in the table below and is compared exactly.
        double x, width, y, height;
        const char* family; // nullptr: a clipped control that keeps the skin's font
        // size and style are only read when family is set.
        float size;
        std::int32_t style;
        // The visibility the child has straight after BuildMainControl.
        bool visible;
    };
    // Rows may read siblings built above them: with labelDeviceInformation at y 200, say,
    // labelFirmwareFileInformation is expected at round(200 + 35.2) = 235.
    const Child children[] = {
        {L"labelFileFirmwareVersion", "Framework.Label", "Tidewell.Text.DarkGrey", 60, kContent, 150,
         kContent, "Arial", 18, 1, true},
        {L"progressBar", "Framework.ProgressBar", "Tidewell.ProgressBar.Background", 60, barWidth, 384, 25,
         nullptr, 0, 0, false},
        {L"labelUpdateProcessInformation", "Framework.Label", "Tidewell.Text.DarkGrey", 60, barWidth,
         bottom(L"labelFileFirmwareVersion") + 32, 64, "Arial", 18, 0, true},
        {L"labelDeviceInformation", "Framework.Label", "Tidewell.Text.DarkGrey", 60, barWidth,
         rect(L"labelUpdateProcessInformation").y, 32, "Arial", 18, 0, true},
        {L"labelFirmwareFileInformation", "Framework.Label", "Tidewell.Text.DarkGrey", 60, barWidth,
         std::round(rect(L"labelDeviceInformation").y + 1.1 * 32), 32, "Arial", 18, 0, true},
        {L"labelDeviceFirmwareVersion", "Framework.Label", "Tidewell.Text.DarkGrey", 60, barWidth, 384 + 32,
         kContent, "Arial", 18, 1, true},
        {L"buttonUpdateFirmware", "Framework.Button", "Tidewell.Button.UpdaterButton", 430, 310, 520, 50,
         "Arial", 14, 0, false},
        {L"buttonScanForDevice", "Framework.Button", "Tidewell.Button.UpdaterButton", 430, 310, 520, 50,
         "Arial", 14, 0, false},
        {L"buttonExit", "Framework.Button", "Tidewell.Button.UpdaterButton", 60, 310, 520, 50, "Arial", 14, 0,
         true},
        {L"mainMenu", "Framework.MainMenu", "QD.MenuBar", 0, 800, 0, 24, nullptr, 0, 0, false},
        {L"buttonReinitialize", "Framework.Button", "Tidewell.Button.UpdaterButton", 430, 310, 520, 50,
         "Arial", 14, 0, false},
        {L"labelDeviceCannotUpdateError", "Framework.Label", "Tidewell.Text.DarkGrey", 60, barWidth,
         rect(L"labelUpdateProcessInformation").y, 64, "Arial", 18, 0, false},
        {L"updaterVersionLabel", "Framework.Label", "Tidewell.Text.DarkGrey", 60, kContent, kContent,
         kContent, "Arial", 10, 0, true},
    };
    // Equality, so a child added to or removed from the descriptor fails here before any row is
    // compared.
    ASSERT_EQ(main->GetChildren().Count(), std::size(children)) << "no child more or less";
    for (const Child& expected : children)
    {
        SCOPED_TRACE(Utf8(expected.name));
        const ControlRCPtr child = main->FindChildByName(expected.name);
        ASSERT_TRUE(child);
        EXPECT_EQ(ClassName(child), expected.className);
        EXPECT_EQ(LookName(child, 0), expected.look);
        EXPECT_EQ(child->IsVisible(false), expected.visible);
        const NV::RectT<double> r = child->GetRect();
        EXPECT_EQ(r.x, expected.x);
        // A kContent y compares the rectangle's y with itself, which accepts any position.
        EXPECT_EQ(r.y, std::isnan(expected.y) ? r.y : expected.y);
        // NaN sizes use lower bounds: width above 16, height at least 12.
        if (std::isnan(expected.width))
            EXPECT_GT(r.width, 16);
        else
            EXPECT_EQ(r.width, expected.width);
        if (std::isnan(expected.height))
            EXPECT_GE(r.height, 12);
        else
            EXPECT_EQ(r.height, expected.height);

        // The font comes from the child's descriptor, so the overflow modes read here are the
        // descriptor's and not the built font object's.
        const NV::RCPtr<NV::LFontDescriptor>& font = child->GetDescriptor()->GetFont();
        ASSERT_TRUE(font);
        // A clipped control clips in both directions and names no family; continue skips the
        // FontRef checks, whose size and style are left 0 in its row.
        if (expected.family == nullptr)
        {
            EXPECT_EQ(font->GetXOverflow(), NV::LFontDescriptor::kClip);
            EXPECT_EQ(font->GetYOverflow(), NV::LFontDescriptor::kClip);
            EXPECT_TRUE(font->GetFamily().IsEmpty());
            continue;
        }
        // FontRef is the font object the built control holds; its name, size and style must match
        // the row.
        ASSERT_TRUE(child->FontRef());
        EXPECT_EQ(Utf8(child->FontRef()->GetName()), expected.family);
        EXPECT_FLOAT_EQ(child->FontRef()->GetSize(), expected.size);
        EXPECT_EQ(child->FontRef()->GetStyle(), expected.style);
    }
    // The bar's own children: the fill it widens, the percentage with its sign, the time left.
    const ControlRCPtr bar = main->FindChildByName(L"progressBar");
    struct Part
    {
        const wchar_t* name;
        const char* className;
        const char* look;
    };
    // Each part is checked for class and slot-0 look only.
    for (const Part& part : {Part{L"activeOverlay", "Framework.Panel", "Tidewell.ProgressBar.Active"},
                             Part{L"percentCompleteLabel", "Framework.Label", "Tidewell.Text.BarPercent"},
                             Part{L"percentSignLabel", "Framework.Label", "Tidewell.Text.BarLeft"},
                             Part{L"timeRemainingLabel", "Framework.Label", "Tidewell.Text.BarLeft"}})
    {
        const ControlRCPtr child = bar->FindChildByName(part.name);
        ASSERT_TRUE(child) << Utf8(part.name);
        EXPECT_EQ(ClassName(child), part.className);
        EXPECT_EQ(LookName(child, 0), part.look);
    }
    // Only the sign label has fixed text; the percentage and the time are not checked here.
    EXPECT_EQ(Utf8(bar->FindChildByName(L"percentSignLabel")->GetText()), "%");

    // The rows whose size follows the text.
    const NV::RectT<double> updater = rect(L"updaterVersionLabel");
    // Whatever height its text gave it, y plus height must come to 620.
    EXPECT_EQ(updater.y + updater.height, 630 - 10) << "its bottom edge 10 above the client's";
    // Written as more than 16 - 1, which for whole-number heights means at least 16.
    EXPECT_GT(rect(L"labelFileFirmwareVersion").height, 16 - 1);
    // Wrapping labels and grown ones each fit their texts' overflow modes.
    struct Overflow
    {
        const wchar_t* name;
        std::int32_t x, y;
    };
    using F = NV::LFontDescriptor;
    // Each entry's x and y hold overflow modes, not coordinates: the wrapping labels wrap across
    // and grow down, while the two version labels expand both ways.
    for (const Overflow& overflow : {Overflow{L"labelFileFirmwareVersion", F::kExpand, F::kExpand},
                                     Overflow{L"labelUpdateProcessInformation", F::kWrap, F::kExpand},
                                     Overflow{L"labelDeviceInformation", F::kWrap, F::kExpand},
                                     Overflow{L"labelFirmwareFileInformation", F::kWrap, F::kExpand},
                                     Overflow{L"labelDeviceCannotUpdateError", F::kWrap, F::kExpand},
                                     Overflow{L"updaterVersionLabel", F::kExpand, F::kExpand}})
    {
        // Read from the descriptor's font, as in the row loop, not from FontRef.
        const NV::RCPtr<NV::LFontDescriptor>& font =
            main->FindChildByName(overflow.name)->GetDescriptor()->GetFont();
        EXPECT_EQ(font->GetXOverflow(), overflow.x) << Utf8(overflow.name);
        EXPECT_EQ(font->GetYOverflow(), overflow.y) << Utf8(overflow.name);
    }
}

TEST_F(ShippedDescriptorTest, EveryTextOfTheLabelsAndButtonsStandsAsShipped)
{
    const ControlRCPtr main = BuildMainControl();
    ASSERT_TRUE(main);
    struct Text
    {
        const wchar_t* child;
        const wchar_t* id;
        const char* text; // "" also for an identifier the table lacks
    };
    // Texts made of spaces only are compared exactly, so their count of spaces matters: two for
    // some device entries, three for the file one.
    const Text texts[] = {
        {L"labelDeviceInformation", L"LABEL_NO_DEVICE_DEFINED", ""},
        {L"labelDeviceInformation", L"LABEL_NO_DRIVER_INSTALLED", ""},
        {L"labelDeviceInformation", L"LABEL_NO_DEVICE_FOUND",
         "No KRT25 device was found.\n\nTurn on and connect your KRT25 and click the \"SCAN FOR DEVICE\" "
         "button."},
        {L"labelDeviceInformation", L"LABEL_NO_DEVICE_FOUND_MIDI_IN_USE",
         "The KRT25 device was found, but the MIDI ports could not be opened.\n\nPlease close any "
         "applications that "
         "are using MIDI and click the \"SCAN FOR DEVICE\" button."},
        {L"labelDeviceInformation", L"LABEL_SCANNING_FOR_DEVICE", "Looking for device."},
        {L"labelDeviceInformation", L"LABEL_DEVICES_AVAILABLE_NONE_SELECTED", "  "},
        {L"labelDeviceInformation", L"LABEL_DEVICE_NOT_IN_UPDATE_MODE", "  "},
        {L"labelDeviceInformation", L"LABEL_DEVICE_IN_UPDATE_MODE", "  "},
        {L"labelFirmwareFileInformation", L"LABEL_NO_FILE_DEFINED",
         "Use the file menu to open a firmware file."},
        {L"labelFirmwareFileInformation", L"LABEL_FIRMARE_FILE_INVALID",
         "The firmware update file is missing or invalid."},
        {L"labelFirmwareFileInformation", L"LABEL_FIRMARE_FILE_FOUND_VERSION_KNOWN", "   "},
        {L"labelUpdateProcessInformation", L"LABEL_READY_FOR_UPDATE",
         "Click the \"UPDATE FIRMWARE\" button to start the update process."},
        {L"labelUpdateProcessInformation", L"LABEL_READY_FOR_DOWNGRADE_UPDATE",
         "WARNING: You are attempting to update the firmware to a version that is either lower or the same "
         "as what "
         "is currently on the device."},
        {L"labelUpdateProcessInformation", L"LABEL_UPDATE_TRANSITIONING_TO_UPDATE_MODE",
         "Your KRT25 is resetting."},
        {L"labelUpdateProcessInformation", L"LABEL_UPDATE_IN_PROGRESS",
         "Firmware update in progress. Do not disconnect the KRT25."},
        {L"labelUpdateProcessInformation", L"LABEL_UPDATE_ABORTED", "Update aborted."},
        {L"labelUpdateProcessInformation", L"LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE",
         "Your KRT25 is resetting."},
        {L"labelUpdateProcessInformation", L"LABEL_UPDATE_SUCCEEDED",
         "Your KRT25 has been successfully updated. \n\nYou may now close this application."},
        {L"labelUpdateProcessInformation", L"LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL",
         "The update does not appear to have been successful. Click the \"TRY AGAIN\" button to try again."},
        {L"labelUpdateProcessInformation", L"LABEL_UPDATE_SUCESS_UNKNOWN",
         "Your KRT25 is not responding after an update. The success of the update is unknown. Unplug and "
         "replug in "
         "the device and click \"TRY AGAIN\""},
        {L"labelDeviceCannotUpdateError", L"LABEL_DEVICE_CANNOT_BE_UPDATED_NO_REASON",
         "The device can not be updated because of an unknown error. Click the \"TRY AGAIN\" button to "
         "attempt "
         "restart the update process."},
        {L"labelDeviceCannotUpdateError", L"LABEL_DRIVER_IS_TOO_OLD",
         "Please install the latest KRT25 driver software before updating the firmware. You will find it on "
         "the "
         "Tervo Instruments web site."},
        {L"labelDeviceCannotUpdateError", L"LABEL_CANNOT_UPDATE_SYSTEM_FAILURE",
         "The device can not be updated because of a system failure. Click the \"TRY AGAIN\" button to "
         "attempt "
         "restart the update process."},
        {L"labelDeviceCannotUpdateError", L"LABEL_CANNOT_UPDATE_FILE_ACCESS_FAILURE",
         "The device can not be updated because of a file access error. Click the \"TRY AGAIN\" button to "
         "attempt "
         "restart the update process."},
        {L"labelDeviceCannotUpdateError", L"LABEL_DEVICE_DEVICE_ACCESS_FAILURE",
         "The update has failed because the device can not be accessed. Unplug and replug in the device and "
         "click "
         "\"TRY AGAIN\""},
        {L"labelDeviceCannotUpdateError", L"LABEL_UPDATE_NOT_NEEDED",
         "The KRT25 device is up to date. An update is not needed."},
        {L"labelFileFirmwareVersion", L"LABEL", "Update to firmware version: %s"},
        {L"labelDeviceFirmwareVersion", L"LABEL", "Device's current firmware version: %s"},
        {L"updaterVersionLabel", L"LABEL", "Updater: %s"},
        {L"buttonUpdateFirmware", L"LABEL", "UPDATE FIRMWARE"},
        {L"buttonScanForDevice", L"LABEL", "SCAN FOR DEVICE"},
        {L"buttonReinitialize", L"LABEL", "TRY AGAIN"},
        {L"buttonExit", L"LABEL", "EXIT"},
    };
    // Every row asserts its child exists first, so a renamed child stops the test with its name.
    for (const Text& expected : texts)
    {
        const ControlRCPtr child = main->FindChildByName(expected.child);
        ASSERT_TRUE(child) << Utf8(expected.child);
        // Looked up through the named child, so each identifier is checked in that child's texts.
        EXPECT_EQ(Utf8(child->LookUpString(expected.id)), expected.text)
            << Utf8(expected.child) << " " << Utf8(expected.id);
    }
    // The first text of the labels and buttons that show one is their "LABEL".
    for (const wchar_t* name : {L"buttonExit", L"buttonUpdateFirmware", L"labelFileFirmwareVersion"})
        EXPECT_EQ(main->FindChildByName(name)->GetText(),
                  main->FindChildByName(name)->LookUpString(L"LABEL"));
}

TEST_F(ShippedDescriptorTest, TheToolTipBuildsWithItsLookAndFont)
{
    // Built by name on its own rather than found in the main tree.
    const ControlRCPtr tip = Build(L"toolTip");
    ASSERT_TRUE(tip);
    EXPECT_EQ(ClassName(tip), "Framework.ToolTip");
    EXPECT_EQ(LookName(tip, 0), "Tidewell.ToolTip");
    ASSERT_TRUE(tip->FontRef());
    EXPECT_EQ(Utf8(tip->FontRef()->GetName()), "Arial");
    // Size 9 here, against 14 and 18 for the main window's buttons and labels, all Arial.
    EXPECT_FLOAT_EQ(tip->FontRef()->GetSize(), 9);
    EXPECT_EQ(tip->FontRef()->GetStyle(), 0);
}

// Every control of the tree, depth first.
void Collect(const ControlRCPtr& control, std::vector<ControlRCPtr>& all)
{
    // Pre-order: the control itself comes before its children, so all[0] is the root passed in.
    all.push_back(control);
    for (std::uint32_t i = 0; i < control->GetChildren().Count(); ++i)
        Collect(control->GetChildren().GetAt(i, 0), all);
}

TEST_F(ShippedDescriptorTest, EveryLookSlotResolvesAndEveryImageNamedExists)
{
    const ControlRCPtr main = BuildMainControl();
    ASSERT_TRUE(main);
    std::vector<ControlRCPtr> all;
    Collect(main, all);
    for (const ControlRCPtr& control : all)
    {
        // The number of look slots is the size of the control's look-weight list; every control
        // must have at least one slot, and each slot must resolve to a named look.
        const std::size_t slots = control->GetLookWeights().size();
        EXPECT_GT(slots, 0u) << Utf8(control->GetName());
        for (std::size_t i = 0; i < slots; ++i)
            EXPECT_FALSE(LookName(control, static_cast<std::int32_t>(i)).empty())
                << Utf8(control->GetName()) << " slot " << i;
    }
    // A button has a look for each of its seven conditions in both value states.
    EXPECT_EQ(main->FindChildByName(L"buttonExit")->GetLookWeights().size(), 14u);

    // Every look of the descriptor resolves, and every image part finds its image in the
    // resources, large enough for the sprite it cuts, and its picture at 200 %.
    NV::LControlFactory::Names looks;
    // Gathers the named looks into looks; the result must be positive, and each name must then be
    // found again with FindByName.
    EXPECT_GT(NV::LLookDescriptorBase::GetNamedLookNames(looks, false), 0);
    for (std::uint32_t i = 0; i < looks.GetCount(); ++i)
        EXPECT_TRUE(NV::LLookDescriptorBase::FindByName(*looks.GetAt(i), true)) << Utf8(*looks.GetAt(i));
    // Counts only parts that cut from an image; parts with an empty image location are skipped by
    // the continue below.
    std::size_t imageParts = 0;
    NV::LControlFactory::Names parts;
    NV::LVisualPartDescriptor::GetNamedPartNames(parts, false);
    // Names come from the part registry, so every named part is checked, not only those the main
    // tree uses.
    for (std::uint32_t i = 0; i < parts.GetCount(); ++i)
    {
        const NV::StringT<wchar_t, char>& name = *parts.GetAt(i);
        SCOPED_TRACE(Utf8(name));
        const NV::RCPtr<NV::LVisualPartDescriptor> part = NV::LVisualPartDescriptor::FindByName(name, true);
        // ASSERT stops this test at the first part that a listed name fails to find.
        ASSERT_TRUE(part);
        const NV::LImageLocation& image = part->GetImage();
        if (image.IsEmpty())
            continue;
        ++imageParts;
        const NV::RCPtr<NV::LBitmap> sheet = NV::LBitmap::Load(image.file);
        ASSERT_TRUE(sheet) << Utf8(image.file);
        // The sprite must lie inside the sheet: for example a part at x 100 and 310 wide needs a
        // sheet at least 410 wide.
        EXPECT_LE(image.x + part->GetWidth(), sheet->GetWidth());
        EXPECT_LE(image.y + part->GetHeight(), sheet->GetHeight());
        // GetRootDenseImage is the sheet's 200 % picture, the same one the drawing test compares
        // at 192 DPI.
        EXPECT_TRUE(sheet->GetRootDenseImage()) << "the sheet is there at 200 % as well";
    }
    EXPECT_GE(imageParts, 5u) << "background, buttons, bar, menu bar and tool tip come from images";
}
} // namespace

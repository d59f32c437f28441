// The eight dialogs of the editor skin built from the sample application's skin root: each opens
// through the editor's own route in the fixture's headless root window, and every editor dialog
// and panel in it binds the children its class requires; and each drawn by the GDI+ renderer into
// a window in memory at 96 and 192 DPI, saved as PNG for a person to look at, with probes that the
// page, the text fields and the default button show as a tool's.
#include "Controls/LAppEditDlg.h"
#include "Controls/LCheckedComboBox.h"
#include "Controls/LCheckedListBox.h"
#include "Controls/LCheckedListBoxItem.h"
#include "Controls/LComboBox.h"
#include "Controls/LDialog.h"
#include "Controls/LListBox.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LMultiColumnListBox.h"
#include "Controls/LPanel.h"
#include "Controls/LPopupMenu.h"
#include "Controls/LScrollbar.h"
#include "Controls/LTabControl.h"
#include "Controls/LTextBox.h"
#include "Renderer/Gdi/LGDIRenderContextInfo.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "Renderer/RendererServices.h"
#include "SkinEditor/EditorWindows.h"
#include "SkinEditor/LAddEditAppSkinDlg.h"
#include "SkinEditor/LAddEditCreateParamEntryDlg.h"
#include "SkinEditor/LAddEditStringTableEntryDlg.h"
#include "SkinEditor/LAppSkinsPanel.h"
#include "SkinEditor/LColorizerColorSelectorPanel.h"
#include "SkinEditor/LControlEditStringPropertyPanel.h"
#include "SkinEditor/LControlSkinEditorDlg.h"
#include "SkinEditor/LEditLookListDlg.h"
#include "SkinEditor/LLookEditPanel.h"
#include "SkinEditor/LRenameSkinDlg.h"
#include "SkinEditor/NamedColors.h"
#include "SkinEditor/SkinEditorClasses.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LLookDescriptorBase.h"
#include "tests/support/LEditorHarness.h"
#include "tests/support/LRecordingRenderer.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace EditorSkinDialogsTesting
{
namespace fs = std::filesystem;
using NV::ControlRCPtr;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

// Every editor class is registered with the editor's classes, which come before the start-up's
// placeholders and keep their names.
void RegisterEditorAndStandIns(NV::LControlFactory& factory)
{
    EXPECT_EQ(NV::RegisterSkinEditorClasses(factory), S_OK);
}

void FillSampleRoot(const fs::path& root)
{
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(SKIN_EDITOR_SAMPLE_DIR, root, options);
    fs::copy(EDITOR_SKIN_DIR, root, options);
}

struct DialogRow
{
    const wchar_t* name;
    NV::EditorWindowKind kind;
    double width;
    double height;
};

const DialogRow kDialogs[] = {
    {L"dialogAppSkinEditor", NV::EditorWindowKind::kTopLevel, 1100, 680},
    {L"dialogControlEditor", NV::EditorWindowKind::kTopLevel, 920, 780},
    {L"dialogAddEditChildControl", NV::EditorWindowKind::kOwned, 480, 400},
    {L"dialogAddEditStringTableEntry", NV::EditorWindowKind::kOwned, 480, 300},
    {L"dialogAddEditCreateParam", NV::EditorWindowKind::kOwned, 480, 300},
    {L"dialogAddEditSkin", NV::EditorWindowKind::kOwned, 440, 250},
    {L"dialogEditLookList", NV::EditorWindowKind::kOwned, 540, 440},
    {L"dialogRenameSkin", NV::EditorWindowKind::kOwned, 440, 330},
};

std::string Narrow(const wchar_t* text)
{
    return fs::path(text).string();
}

// Every control below the control, itself included, whose skin class is one of the editor's: each
// required child of its class's lists is bound, and the control counts as met for its class name.
void CheckBoundChildren(const ControlRCPtr& control, const std::string& where,
                        std::map<std::wstring, int>& met)
{
    const RCPtr<NV::LControlDescriptor>& descriptor = control->GetDescriptor();
    const String className = descriptor ? descriptor->GetClassName() : String();
    for (const NV::EditorControl::ChildTable table : NV::GetEditorChildTables(className.GetBuffer()))
    {
        ++met[className.GetBuffer()];
        for (const NV::EditorControl::LChild& child : table)
        {
            if (child.required)
            {
                EXPECT_TRUE(child.isBound(*control)) << where << " (" << Narrow(className.GetBuffer())
                                                     << ") left " << Narrow(child.path) << " unbound";
            }
        }
    }
    for (std::uint32_t i = 0; i < control->GetChildren().Count(); ++i)
    {
        const ControlRCPtr child = control->GetChildren().GetAt(i, 0);
        CheckBoundChildren(child, where + "/" + Narrow(child->GetName().GetBuffer()), met);
    }
}

// Every editor dialog opens through the editor's own route, and in it every control of an editor
// class, the panels its pages hold included, has bound each child its class requires: a child the
// generated skin lacks, or gives another class, would leave a feature of it silently off.
TEST(EditorSkinDialogsTest, EveryEditorDialogAndPanelBindsEveryChildItsClassRequires)
{
    EditorTesting::LEditorHarness harness(&FillSampleRoot, &RegisterEditorAndStandIns);
    std::map<std::wstring, int> met;
    for (const DialogRow& row : kDialogs)
    {
        SCOPED_TRACE(Narrow(row.name));
        const ControlRCPtr dialog =
            NV::OpenEditorWindow(String(row.name), row.kind, [](NV::LControl&) { return true; });
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(NV::DynamicCast<NV::LDialog>(dialog)) << "every editor window is a dialog";
        CheckBoundChildren(dialog, Narrow(row.name), met);
    }
    // Each editor class under each name the editor skin gives it was met; the look panel's own
    // name belongs to a look editor outside the dialogs.
    for (const NV::LEditorClassChildren& entry : NV::GetEditorClassChildren())
    {
        if (std::wstring(entry.className) != NV::LLookEditPanel::kClassName)
        {
            EXPECT_GT(met[entry.className], 0) << Narrow(entry.className) << " is in no editor dialog";
        }
    }
    // The dialogs whose classes are built open as those classes.
    EXPECT_TRUE(NV::OpenEditorWindow<NV::LRenameSkinDlg>(NV::LRenameSkinDlg::kDialogName,
                                                         NV::EditorWindowKind::kOwned));
    EXPECT_TRUE(NV::OpenEditorWindow<NV::LEditLookListDlg>(NV::LEditLookListDlg::kDialogName,
                                                           NV::EditorWindowKind::kOwned));
    EXPECT_TRUE(NV::OpenEditorWindow<NV::LAddEditAppSkinDlg>(NV::LAddEditAppSkinDlg::kDialogName,
                                                             NV::EditorWindowKind::kOwned));
    EXPECT_TRUE(NV::OpenEditorWindow<NV::LAddEditStringTableEntryDlg>(
        NV::LAddEditStringTableEntryDlg::kDialogName, NV::EditorWindowKind::kOwned));
    EXPECT_TRUE(NV::OpenEditorWindow<NV::LAddEditCreateParamEntryDlg>(
        NV::LAddEditCreateParamEntryDlg::kDialogName, NV::EditorWindowKind::kOwned));
}

// Each dialog drawn at the DPI into a window in memory of its own size, as a person sees it.
class EditorSkinDrawingTest : public ::testing::TestWithParam<std::uint32_t>
{
protected:
    struct Drawing
    {
        ControlRCPtr dialog;
        RCPtr<ControlTesting::LTestRootWindow> window;
        RCPtr<NV::LRenderContextInfo> context;
    };

    Drawing Draw(const DialogRow& row, std::uint32_t dpi)
    {
        Drawing drawing;
        const auto width = static_cast<std::int32_t>(row.width * dpi / 96);
        const auto height = static_cast<std::int32_t>(row.height * dpi / 96);
        drawing.window = ControlTesting::LTestRootWindow::CreateDrawingWith(renderer, width, height);
        drawing.window->SetOSDpi(dpi, dpi);
        drawing.dialog = harness.factory->CreateSkinControl(
            String(row.name), RCPtr<NV::IRootWindow>(drawing.window.Get()), NV::LAppEditDlg::GetEditorSkin());
        if (!drawing.dialog)
            return drawing;
        drawing.window->SetRootControl(drawing.dialog);
        drawing.dialog->CalculatePlacement();
        renderer->InitRenderContextInfo({0, 0, width, height}, nullptr, true, drawing.context);
        Repaint(drawing);
        return drawing;
    }
    static void Repaint(Drawing& drawing)
    {
        drawing.dialog->CalculatePlacement();
        const NV::RectT<std::int32_t> whole{0, 0, drawing.window->GetWindowRectCached().width,
                                            drawing.window->GetWindowRectCached().height};
        drawing.window->InvalidateControlRect(whole);
        drawing.window->PaintInto(drawing.context);
    }
    // Idle passes, each 8 ms later on the application's clock, until no section opens or closes
    // any more, whatever the machine's speed; the bound is reached only by an animation that
    // never ends.
    static void Settle(Drawing& drawing)
    {
        EXPECT_TRUE(IsResizing(drawing.dialog)) << "nothing opens or closes";
        for (int pass = 0; pass < 10000 && IsResizing(drawing.dialog); ++pass)
        {
            FakeMilliseconds() += 8;
            drawing.window->Idle();
            drawing.dialog->CalculatePlacement();
        }
        EXPECT_FALSE(IsResizing(drawing.dialog)) << "a section never ends opening or closing";
        Repaint(drawing);
    }
    static bool IsResizing(const ControlRCPtr& control)
    {
        for (std::int32_t axis : {0, 1})
            if (control->IsGrowing(axis) || control->IsShrinking(axis))
                return true;
        for (std::uint32_t i = 0; i < control->GetChildren().Count(); ++i)
            if (IsResizing(control->GetChildren().GetAt(i, 0)))
                return true;
        return false;
    }
    // The application's millisecond clock, which only Settle moves on.
    static std::uint32_t& FakeMilliseconds()
    {
        static std::uint32_t milliseconds = 0;
        return milliseconds;
    }
    static std::uint32_t ReadFakeMilliseconds() { return FakeMilliseconds(); }
    class CFakeClock
    {
    public:
        CFakeClock() : mPrevious(NV::SetMillisecondClock(&ReadFakeMilliseconds)) {}
        ~CFakeClock() { NV::SetMillisecondClock(mPrevious); }
        CFakeClock(const CFakeClock&) = delete;
        CFakeClock& operator=(const CFakeClock&) = delete;

    private:
        NV::MillisecondClock mPrevious;
    };
    static void Save(const Drawing& drawing, const std::string& file)
    {
        std::vector<std::uint8_t> png;
        ASSERT_EQ(Surface(drawing).EncodePng(png), S_OK);
        fs::create_directories(EDITOR_SKIN_SCREENSHOT_DIR);
        std::ofstream(fs::path(EDITOR_SKIN_SCREENSHOT_DIR) / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // Each combo box of every dialog drawn at the test's DPI, with its drawing.
    void ForEachCombo(const std::function<void(Drawing&, const RCPtr<NV::LComboBox>&)>& visit);
    // The control dialog's drawing with the sample's button loaded, its look page shown and the
    // client part's editor open: the first colour selector that shows, and its named colours.
    RCPtr<NV::LCheckedComboBox> ShowColourSelector(Drawing& drawing);

    static NV::Platform::Bitmap& Surface(const Drawing& drawing)
    {
        return *static_cast<const NV::LGDIRenderContextInfo&>(*drawing.context).frontSurface->GetBitmap();
    }

    const CFakeClock clock;
    EditorTesting::LEditorHarness harness{&FillSampleRoot, &RegisterEditorAndStandIns};
    const RCPtr<NV::LGDIRenderer> renderer = NV::MakeRC<NV::LGDIRenderer>();
    RendererTesting::CApplicationRendererScope rendererScope{renderer};
};

int Luma(std::uint32_t argb)
{
    return (299 * static_cast<int>(argb >> 16 & 0xFF) + 587 * static_cast<int>(argb >> 8 & 0xFF) +
            114 * static_cast<int>(argb & 0xFF)) /
           1000;
}

void SetText(const ControlRCPtr& dialog, const wchar_t* path, const wchar_t* text)
{
    if (const ControlRCPtr control = NV::EditorControl::FindOnPath(*dialog, String(path)))
        control->SetText(String(text));
}

// The tab button of the page on, the others off, as the user's click leaves them.
void ShowTabOn(const ControlRCPtr& dialog, const std::wstring& tab)
{
    const std::size_t slash = tab.rfind(L'/');
    const std::wstring holder = slash == std::wstring::npos
                                    ? L"tabControl/buttonHolder"
                                    : L"tabControl/pageHolder/" + tab.substr(0, slash);
    const ControlRCPtr buttons = NV::EditorControl::FindOnPath(*dialog, String(holder.c_str()));
    if (!buttons)
        return;
    const std::wstring name = slash == std::wstring::npos ? tab : tab.substr(slash + 1);
    for (std::uint32_t i = 0; i < buttons->GetChildren().Count(); ++i)
    {
        const ControlRCPtr button = buttons->GetChildren().GetAt(i, 0);
        button->SetValue(Narrow(button->GetName().GetBuffer()) == fs::path(name).string() ? 1.0 : 0.0);
    }
}

// The string property panels filled as their holders fill them, from the sample's first skin.
void FillStringPanels(const ControlRCPtr& dialog, NV::LApplicationDescriptor& application)
{
    using Panel = NV::LControlEditStringPropertyPanel;
    const RCPtr<NV::LAppSkin> skin = *application.GetSkins().GetAt(0);
    const auto panel = [&](const wchar_t* path)
    {
        return NV::DynamicCast<Panel>(NV::EditorControl::FindOnPath(*dialog, String(path)));
    };
    if (const RCPtr<Panel> strings = panel(L"panelStringTable"))
        strings->SetApplicationSkin(RCPtr<NV::LApplicationDescriptor>(&application), skin->GetName());
    if (const RCPtr<Panel> strings = panel(L"tabControl/pageHolder/class/strings"))
        strings->SetStringTable(skin->GetStringTable());
    if (const RCPtr<Panel> params = panel(L"tabControl/pageHolder/class/createParamsEditPanel"))
    {
        const RCPtr<NV::LCreateParamTable> table = NV::LCreateParamTable::Create();
        table->SetParam(String(L"INITIAL_VALUE"), String(L"0.500000"), NV::LCreateParamTable::kReal);
        table->SetParam(String(L"IS_RADIO"), String(L"True"), NV::LCreateParamTable::kBoolean);
        params->SetCreateParamTable(table);
    }
    if (const RCPtr<Panel> children = panel(L"tabControl/pageHolder/class/panelViewChildren"))
        children->SetControlDescriptor(*skin->GetControls().GetAt(0));
}

// The sample's "buttonHello", in its group panel's skin.
RCPtr<NV::LControlDescriptor> SampleButton(const NV::LApplicationDescriptor& application)
{
    const RCPtr<NV::LAppSkin> skin = *application.GetSkins().GetAt(0);
    const RCPtr<NV::LControlDescriptor> main = *skin->GetControls().GetAt(0);
    const NV::LSkinDescriptor& mainSkin = *main->GetSkin();
    const RCPtr<NV::LControlDescriptor> group =
        *mainSkin.GetChildren()->GetAt(static_cast<std::uint32_t>(mainSkin.FindChildIndex(L"panelTop")));
    const NV::LSkinDescriptor& groupSkin = *group->GetSkin();
    return *groupSkin.GetChildren()->GetAt(
        static_cast<std::uint32_t>(groupSkin.FindChildIndex(L"buttonHello")));
}

TEST_P(EditorSkinDrawingTest, EveryDialogDrawsAsATool)
{
    const std::uint32_t dpi = GetParam();
    const double scale = dpi / 96.0;
    const std::string suffix = "-" + std::to_string(dpi) + "dpi.png";
    for (const DialogRow& row : kDialogs)
    {
        SCOPED_TRACE(Narrow(row.name));
        Drawing drawing = Draw(row, dpi);
        ASSERT_TRUE(drawing.dialog);
        // The control dialog loads a sub-control of the sample as its opener has it load one;
        // the others show, as they would, the texts their classes set from their formats and loads.
        if (const RCPtr<NV::LControlSkinEditorDlg> control =
                NV::DynamicCast<NV::LControlSkinEditorDlg>(drawing.dialog))
            ASSERT_EQ(control->LoadDescriptor(SampleButton(*harness.factory->GetApplicationDescriptor())),
                      S_OK);
        else
            FillStringPanels(drawing.dialog, *harness.factory->GetApplicationDescriptor());
        SetText(drawing.dialog, L"tabControl/pageHolder/looklist/panelAddRemoveSelectLook/labelNumLooks",
                L"14 looks");
        SetText(drawing.dialog, L"panelAppName/textBox", L"Sample");
        SetText(drawing.dialog, L"tabControl/pageHolder/looklist/comboBoxShowActiveSuffixes",
                L"Suffixes: Large");
        ShowTabOn(drawing.dialog, L"class");
        ShowTabOn(drawing.dialog, L"looklist/tabControl/buttonHolder/originalLook");
        // The sample's skins listed, the second selected beside the marked one on screen.
        if (const RCPtr<NV::LAppSkinsPanel> skins = NV::DynamicCast<NV::LAppSkinsPanel>(
                NV::EditorControl::FindOnPath(*drawing.dialog, String(L"panelSkinAndFont/panelSkins"))))
        {
            skins->FillList(harness.factory->GetApplicationDescriptor());
            skins->GetList()->SetSelection(1, -1, true);
        }
        Repaint(drawing);
        Save(drawing, Narrow(row.name) + suffix);
        // The control dialog's other pages as well.
        if (const RCPtr<NV::LTabControl> tabs = NV::DynamicCast<NV::LTabControl>(
                NV::EditorControl::FindOnPath(*drawing.dialog, String(L"tabControl"))))
        {
            for (const wchar_t* page : {L"layout", L"looklist"})
            {
                EXPECT_GE(tabs->SelectTab(String(page)), 0);
                ShowTabOn(drawing.dialog, page);
                Repaint(drawing);
                Save(drawing, Narrow(row.name) + "-" + Narrow(page) + suffix);
            }
            // The look panel with the sample's button look shown and every section opened, as
            // far as the columns scroll.
            const RCPtr<NV::LLookEditPanel> look =
                NV::DynamicCast<NV::LLookEditPanel>(NV::EditorControl::FindOnPath(
                    *drawing.dialog,
                    String(L"tabControl/pageHolder/looklist/tabControl/pageHolder/originalLook")));
            EXPECT_TRUE(look);
            if (look)
            {
                EXPECT_GE(tabs->SelectTab(String(L"looklist")), 0);
                ShowTabOn(drawing.dialog, L"looklist");
                look->SetLook(
                    NV::LLookDescriptor::Create(NV::LLookDescriptorBase::FindByName(L"Sample.Button", true)),
                    false, nullptr);
                for (const wchar_t* toggle :
                     {L"panelClientAreaDefinition/panelPart/panelNameCollapseButton/"
                      L"buttonExpandCollapse",
                      L"panelNonClientList/panelNameCollapseButton/buttonExpandCollapse",
                      L"panelNonClientList/panelEditNonClientList/panelPart/"
                      L"panelNameCollapseButton/buttonExpandCollapse"})
                    if (const ControlRCPtr button = NV::EditorControl::FindOnPath(*look, String(toggle)))
                        button->SetValue(1.0);
                Settle(drawing);
                Save(drawing, Narrow(row.name) + "-looklist-open" + suffix);
            }
            tabs->SelectTab(String(L"class"));
            ShowTabOn(drawing.dialog, L"class");
            Repaint(drawing);
        }

        const auto pixel = [&](double x, double y)
        {
            NVDWORD argb = 0;
            EXPECT_EQ(Surface(drawing).GetPixel(static_cast<std::int32_t>(x * scale),
                                                static_cast<std::int32_t>(y * scale), argb),
                      S_OK);
            return static_cast<std::uint32_t>(argb);
        };
        // The page is light; the window's last row is the page too, nothing spills out of it.
        EXPECT_GT(Luma(pixel(4, row.height - 4)), 200);
        // The default button is the teal face, darker than the page, with its words on it.
        // (The rename dialog's OK waits for a new name: it is not looked at.)
        ControlRCPtr button = drawing.dialog->FindChildByName(L"buttonOK");
        if (!button)
            button = drawing.dialog->FindChildByName(L"buttonClose");
        ASSERT_TRUE(button);
        if (!button->IsEnabledInHierarchy(false))
            continue;
        const NV::RectT<double> rect = button->GetRect();
        const std::uint32_t face = pixel(rect.x / scale + 8, rect.y / scale + rect.height / scale / 2);
        EXPECT_LT(Luma(face), 160) << "the default button's face";
        int light = 0;
        for (double x = rect.x / scale + 20; x < (rect.x + rect.width) / scale - 20; x += 1)
            light += Luma(pixel(x, rect.y / scale + rect.height / scale / 2)) > 200 ? 1 : 0;
        EXPECT_GT(light, 0) << "its words";
    }
}

// The combo boxes below the control, at any depth.
void CollectCombos(const ControlRCPtr& control, std::vector<RCPtr<NV::LComboBox>>& combos)
{
    if (const RCPtr<NV::LComboBox> combo = NV::DynamicCast<NV::LComboBox>(control))
        combos.push_back(combo);
    for (std::uint32_t i = 0; i < control->GetChildren().Count(); ++i)
        CollectCombos(control->GetChildren().GetAt(i, 0), combos);
}

void EditorSkinDrawingTest::ForEachCombo(
    const std::function<void(Drawing&, const RCPtr<NV::LComboBox>&)>& visit)
{
    for (const DialogRow& row : kDialogs)
    {
        SCOPED_TRACE(Narrow(row.name));
        Drawing drawing = Draw(row, GetParam());
        ASSERT_TRUE(drawing.dialog);
        std::vector<RCPtr<NV::LComboBox>> combos;
        CollectCombos(drawing.dialog, combos);
        for (const RCPtr<NV::LComboBox>& combo : combos)
            visit(drawing, combo);
    }
}

// A combo box's typed field lies over its whole field from the top left, so that its text is
// where the field's text is and hides it: inside the field's client area it sat lower, and both
// texts showed, one above the other.
TEST_P(EditorSkinDrawingTest, EveryTypedFieldLiesOverItsComboBoxsField)
{
    std::size_t typed = 0;
    ForEachCombo(
        [&](Drawing&, const RCPtr<NV::LComboBox>& combo)
        {
            const RCPtr<NV::LTextBox> box = combo->GetTextBox();
            if (!box)
                return;
            ++typed;
            SCOPED_TRACE(Narrow(combo->GetName().GetBuffer()));
            const NV::PointT<double> field = combo->GetOriginInRoot();
            const NV::PointT<double> text = box->GetOriginInRoot();
            EXPECT_EQ(text.x, field.x);
            EXPECT_EQ(text.y, field.y);
            EXPECT_EQ(box->GetRect().height, combo->GetRect().height);
        });
    EXPECT_GE(typed, 4u) << "the class, string, parameter and skin combo boxes";
}

// Every drop-down opens below its field when its list fits there, above it when it fits only there,
// and shows the rows its skin's list asks for (as many whole rows as its height holds), at either
// scale: a list that took all the room of the roomier side opened above the fields in the lower
// half of a window, with a window's height of rows.
TEST_P(EditorSkinDrawingTest, EveryDropDownOpensBelowItsFieldWithTheRowsItsSkinAsksFor)
{
    const double scale = GetParam() / 96.0;
    NV::StringArrayT<wchar_t, char> texts;
    for (int i = 0; i < 60; ++i)
        texts.Append(String((L"Row " + std::to_wstring(i)).c_str()));
    std::size_t below = 0;
    std::size_t above = 0;
    // Opens the combo box's list as the user's press does, when it fits on a side of the field.
    const auto expectOpened = [&](Drawing& drawing, const RCPtr<NV::LComboBox>& combo, bool filled)
    {
        const RCPtr<NV::LListBox> list = combo->GetListBox();
        if (!list || !list->GetDescriptor() || !combo->IsVisible(true) || !combo->IsEnabledInHierarchy(false))
            return;
        SCOPED_TRACE(Narrow(combo->GetName().GetBuffer()));
        NV::PositionPlacement position;
        NV::PlacementReference size;
        ASSERT_EQ(list->GetDescriptor()->GetLayout()->GetPlacement(1, position, size), S_OK);
        const double asked = size.absOffset * scale;
        const double top = combo->GetOriginInRoot().y;
        const double bottom = top + combo->GetRect().height;
        const double windowHeight = drawing.window->GetWindowRectCached().height;
        const bool roomBelow = windowHeight - bottom - NV::LComboBox::kScreenMargin >= asked;
        const bool roomAbove = top - NV::LComboBox::kScreenMargin >= asked;
        if (!roomBelow && !roomAbove)
            return;
        if (!filled)
            combo->SetItems(texts);
        combo->ShowDropDown(true);
        Repaint(drawing);
        const double listTop = list->GetOriginInRoot().y;
        const double height = list->GetRect().height;
        if (roomBelow)
        {
            EXPECT_DOUBLE_EQ(listTop, bottom) << "below its field";
            ++below;
        }
        else
        {
            EXPECT_DOUBLE_EQ(listTop + height, top) << "above its field";
            ++above;
        }
        EXPECT_LE(height, asked);
        EXPECT_GT(height, asked - list->GetRowHeight()) << "the rows that fit in the skin's height";
        combo->ShowDropDown(false);
    };
    ForEachCombo([&](Drawing& drawing, const RCPtr<NV::LComboBox>& combo)
                 { expectOpened(drawing, combo, false); });
    EXPECT_GE(below, 8u);

    // The named colours of a look's text, low on the look page, with their swatches.
    Drawing drawing = Draw(kDialogs[1], GetParam());
    const RCPtr<NV::LCheckedComboBox> colours = ShowColourSelector(drawing);
    ASSERT_TRUE(colours);
    const std::size_t opened = below + above;
    expectOpened(drawing, colours, true);
    EXPECT_EQ(below + above, opened + 1) << "the colour list fits on a side";
}

// The first control of the class below the control that shows, at any depth.
template <class T>
RCPtr<T> FirstShown(const ControlRCPtr& control)
{
    if (const RCPtr<T> found = NV::DynamicCast<T>(control); found && control->IsVisible(true))
        return found;
    for (std::uint32_t i = 0; i < control->GetChildren().Count(); ++i)
        if (const RCPtr<T> found = FirstShown<T>(control->GetChildren().GetAt(i, 0)))
            return found;
    return RCPtr<T>();
}

RCPtr<NV::LCheckedComboBox> EditorSkinDrawingTest::ShowColourSelector(Drawing& drawing)
{
    const RCPtr<NV::LControlSkinEditorDlg> control =
        NV::DynamicCast<NV::LControlSkinEditorDlg>(drawing.dialog);
    if (!control)
        return RCPtr<NV::LCheckedComboBox>();
    EXPECT_EQ(control->LoadDescriptor(SampleButton(*harness.factory->GetApplicationDescriptor())), S_OK);
    const RCPtr<NV::LTabControl> tabs = NV::DynamicCast<NV::LTabControl>(
        NV::EditorControl::FindOnPath(*drawing.dialog, String(L"tabControl")));
    if (!tabs)
        return RCPtr<NV::LCheckedComboBox>();
    EXPECT_GE(tabs->SelectTab(String(L"looklist")), 0);
    ShowTabOn(drawing.dialog, L"looklist");
    const ControlRCPtr toggle = NV::EditorControl::FindOnPath(
        *drawing.dialog,
        String(L"tabControl/pageHolder/looklist/tabControl/pageHolder/originalLook/"
               L"panelClientAreaDefinition/panelPart/panelNameCollapseButton/buttonExpandCollapse"));
    if (!toggle)
        return RCPtr<NV::LCheckedComboBox>();
    toggle->SetValue(1.0);
    Settle(drawing);
    const RCPtr<NV::LColorizerColorSelectorPanel> selector =
        FirstShown<NV::LColorizerColorSelectorPanel>(drawing.dialog);
    return selector ? NV::DynamicCast<NV::LCheckedComboBox>(
                          NV::EditorControl::FindOnPath(*selector, String(L"comboBoxColor")))
                    : RCPtr<NV::LCheckedComboBox>();
}

// The colour selector's list open on the look page: each row in view shows its own colour where
// its check box is.
TEST_P(EditorSkinDrawingTest, EachRowOfTheColourListShowsItsColour)
{
    const std::uint32_t dpi = GetParam();
    Drawing drawing = Draw(kDialogs[1], dpi);
    const RCPtr<NV::LCheckedComboBox> combo = ShowColourSelector(drawing);
    ASSERT_TRUE(combo && combo->GetCheckedList());
    combo->ShowDropDown(true);
    Repaint(drawing);
    Save(drawing, "ColourList-" + std::to_string(dpi) + "dpi.png");

    const NV::LCheckedListBox& list = *combo->GetCheckedList();
    const NV::Platform::Bitmap& surface = Surface(drawing);
    const NV::RectT<std::int32_t> window = drawing.window->GetWindowRectCached();
    int looked = 0;
    for (std::uint32_t row = 0; row < 8; ++row)
    {
        const RCPtr<NV::LCheckedListBoxItem> item = list.GetItemControlAt(row);
        const RCPtr<NV::LButton> box = item ? item->GetCheckBox() : RCPtr<NV::LButton>();
        if (!box || !box->IsVisible(true))
            continue;
        const std::string name = Narrow(item->GetText().GetBuffer());
        std::uint32_t expected = 0;
        for (const NV::NamedColor& named : NV::GetNamedColors())
            if (Narrow(named.name) == name)
                expected = named.argb;
        SCOPED_TRACE(name);
        if (expected >> 24 != 0xFF)
            continue; // a colour seen through shows the row behind it
        const NV::PointT<double> origin = box->GetOriginInRoot();
        const NV::RectT<double> rect = box->GetRect();
        const auto x = static_cast<std::int32_t>(origin.x + rect.width / 2);
        const auto y = static_cast<std::int32_t>(origin.y + rect.height / 2);
        // A row the list keeps ready below those in view is not seen.
        const NV::PointT<double> listOrigin = list.GetOriginInRoot();
        if (x >= window.width || y >= window.height || y >= listOrigin.y + list.GetRect().height)
            continue;
        NVDWORD argb = 0;
        ASSERT_EQ(surface.GetPixel(x, y, argb), S_OK);
        for (const int shift : {16, 8, 0})
            EXPECT_NEAR(static_cast<int>(argb >> shift & 0xFF), static_cast<int>(expected >> shift & 0xFF), 8)
                << std::hex << argb << " where " << expected << " was drawn";
        ++looked;
    }
    EXPECT_GE(looked, 3) << "rows in view";
}

// The list boxes below the control, at any depth, but the columns of a table, which its own bar
// scrolls, and the menus, which grow with their entries.
void CollectLists(const ControlRCPtr& control, std::vector<RCPtr<NV::LListBox>>& lists)
{
    const RCPtr<NV::LListBox> list = NV::DynamicCast<NV::LListBox>(control);
    if (list && !NV::DynamicCast<NV::LPopupMenu>(control) && control->GetDescriptor() &&
        Narrow(control->GetDescriptor()->GetClassName().GetBuffer()).find("listboxNoScroll") ==
            std::string::npos)
        lists.push_back(list);
    for (std::uint32_t i = 0; i < control->GetChildren().Count(); ++i)
        CollectLists(control->GetChildren().GetAt(i, 0), lists);
}

// Every list of the editor's dialogs, drop-down lists included, has its bar; filled with more
// rows than it shows, the bar shows beside the rows and the wheel over the list scrolls it.
TEST_P(EditorSkinDrawingTest, EveryListScrollsByItsBarAndTheWheel)
{
    NV::StringArrayT<wchar_t, char> texts;
    for (int i = 0; i < 60; ++i)
        texts.Append(String((L"Row " + std::to_wstring(i)).c_str()));
    std::size_t wheeled = 0;
    for (const DialogRow& row : kDialogs)
    {
        SCOPED_TRACE(Narrow(row.name));
        Drawing drawing = Draw(row, GetParam());
        ASSERT_TRUE(drawing.dialog);
        std::vector<RCPtr<NV::LListBox>> lists;
        CollectLists(drawing.dialog, lists);
        for (const RCPtr<NV::LListBox>& list : lists)
        {
            SCOPED_TRACE(Narrow(list->GetName().GetBuffer()));
            const RCPtr<NV::LScrollbar> bar = NV::DynamicCast<NV::LScrollbar>(list->FindChildByName(L"vBar"));
            EXPECT_TRUE(bar) << "a list without its bar";
            const RCPtr<NV::LComboBox> combo = NV::DynamicCast<NV::LComboBox>(list->GetParent());
            if (combo)
            {
                combo->SetItems(texts);
                if (combo->IsVisible(true) && combo->IsEnabledInHierarchy(false))
                    combo->ShowDropDown(true);
            }
            else
            {
                list->SetItemTexts(texts);
            }
            Repaint(drawing);
            if (!bar || !list->IsVisible(true) || list->GetRect().height < 40)
                continue;
            EXPECT_TRUE(bar->IsVisible(true));
            // The rows stop at the bar, once the placements asked for are made: under it, a
            // selected row's highlight showed through it.
            drawing.window->Idle();
            const double barLeft = bar->GetOriginInRoot().x;
            for (std::uint32_t r = 0; r < list->GetRowCount(); ++r)
            {
                const RCPtr<NV::LListBoxItem> item = list->GetItemControl(r);
                if (item && item->IsVisible(true))
                {
                    EXPECT_LE(item->GetOriginInRoot().x + item->GetRect().width, barLeft) << "row " << r;
                }
            }
            const NV::PointT<double> origin = list->GetOriginInRoot();
            const NV::RectT<double> rect = list->GetRect();
            const NV::RectT<std::int32_t> window = drawing.window->GetWindowRectCached();
            const NV::PointT<std::int32_t> centre{static_cast<std::int32_t>(origin.x + rect.width / 2),
                                                  static_cast<std::int32_t>(origin.y + rect.height / 2)};
            if (centre.x >= window.width || centre.y >= window.height || centre.y < 0)
                continue;
            const std::int32_t top = list->GetTopIndex();
            // Towards the rows out of view: an open drop-down shows the chosen row, which may be
            // the last.
            drawing.window->Wheel(centre, top > 0 ? 1 : 0);
            EXPECT_NE(list->GetTopIndex(), top) << "the wheel scrolls the list";
            ++wheeled;
            if (combo)
                combo->ShowDropDown(false);
        }
    }
    // The add-child dialog's skin list and class drop-down, and the others that show.
    EXPECT_GE(wheeled, 2u);
}

// The tables below the control, at any depth.
void CollectTables(const ControlRCPtr& control, std::vector<RCPtr<NV::LMultiColumnListBox>>& tables)
{
    if (const RCPtr<NV::LMultiColumnListBox> table = NV::DynamicCast<NV::LMultiColumnListBox>(control))
        tables.push_back(table);
    for (std::uint32_t i = 0; i < control->GetChildren().Count(); ++i)
        CollectTables(control->GetChildren().GetAt(i, 0), tables);
}

// Each column of every table, and each header, starts where the one before it ends: a gap showed
// the page through the selected row and between the headers.
TEST_P(EditorSkinDrawingTest, EveryTablesColumnsAndHeadersAbut)
{
    std::size_t tables = 0;
    for (const DialogRow& row : kDialogs)
    {
        SCOPED_TRACE(Narrow(row.name));
        Drawing drawing = Draw(row, GetParam());
        ASSERT_TRUE(drawing.dialog);
        std::vector<RCPtr<NV::LMultiColumnListBox>> found;
        CollectTables(drawing.dialog, found);
        for (const RCPtr<NV::LMultiColumnListBox>& table : found)
        {
            SCOPED_TRACE(Narrow(table->GetName().GetBuffer()));
            const auto abut = [](const ControlRCPtr& left, const ControlRCPtr& right)
            {
                return left->GetOriginInRoot().x + left->GetRect().width == right->GetOriginInRoot().x;
            };
            for (std::uint32_t c = 1; c < table->GetColumnCount(); ++c)
            {
                EXPECT_TRUE(abut(table->GetColumnListBox(c - 1), table->GetColumnListBox(c)))
                    << "column " << c;
            }
            for (std::uint32_t h = 1; h < table->GetHeaderCount(); ++h)
            {
                EXPECT_TRUE(abut(table->GetHeader(h - 1), table->GetHeader(h))) << "header " << h;
            }
            ++tables;
        }
    }
    EXPECT_GE(tables, 5u);
}

INSTANTIATE_TEST_SUITE_P(AtOneAndTwoTimes, EditorSkinDrawingTest, ::testing::Values(96u, 192u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info)
                         { return std::to_string(info.param) + "dpi"; });
} // namespace EditorSkinDialogsTesting

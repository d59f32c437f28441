// Lists, tables and trees at 10^3, 10^4 and 10^5 items, timed in process: the control demos'
// list box, checked list, combo box, table and tree, built from the demos' descriptor with its
// looks and drawn through the GDI+ renderer into a headless window; and long texts: a tool tip's
// wrapping of 10^3 to 10^5 characters and a key in a text box holding 10^4 to 10^6 characters.
// Besides fills, appends, sorts and what a person does with the view, the figures time the
// changes an application makes to a filled control: refills (the same texts, texts all as wide,
// narrower ones, empty ones, long ones), each item changed in turn, removals from the end, the
// start and every other one, every other item hidden with the view at the end, inserts at the
// front of a scrolled list with every tenth hidden, a table's select-all, and a sort and a
// removal of its rows with every row selected, a tree emptied node by node, a tenth of a built
// tree's leaves moved to other groups (the next group, and groups drawn at random), a tenth of
// its size inserted at its front and inserted as children in its middle, a tenth of its size in
// random changes that leave many nodes out of depth-first order, and a chain of nodes 10^2 to
// 10^4 deep built, emptied and collapsed; and the judge's control, a path quadratic on purpose.
//
// Each figure is the median time of one operation at each size, with its growth per decade (the
// time at a size over the time at a tenth of it). Goals:
//   - every operation grows at most as N log N, judged over the decade to the largest size
//     (10^4 to 10^5), where the algorithm shows: there N log N grows 12.5 times, and the growth
//     may be kCacheAllowance (2) times that, 25 times, for what the caches add. The first decade
//     is printed and not judged: at 10^3 items the fixed costs weigh, and between 10^3 and 10^4
//     items a figure's records leave the first caches, which on a loaded machine made the same
//     work per item cost up to 1.4 times as much (a table refill grew 19.1 times there, and 10.3
//     to 11.3 times from 10^4 to 10^5). From 10^4 to 10^5 the records leave the cache that the
//     machine's other work shares: a read at a random place among 10^5 records of a cache line
//     costs 2 to 4.5 times what it costs among 10^4 on this machine under load, and a tree's
//     leaves moved to groups drawn at random, each move touching a dozen nodes far apart, grew
//     16 to 21.5 times with the same work per move (a move to the next group 12 to 15 times). A
//     path that grows as N squared grows a hundred times a decade, one as N^1.5 thirty-two
//     times: past 25 times whatever the caches do. The control figure is such a path, quadratic
//     on purpose: its goal must be missed, or the judge has gone blind and the run fails;
//   - where a figure has a floor (a plain program doing the least that operation must do), the
//     figure at the largest size is at most the floor's limit times the floor: a list fill, a
//     table fill and a tree build at most 5 times a loop that builds the same strings into a
//     std::vector, a table sort at most 3 times std::sort of the same keys;
//   - where a figure has a limit in time, its time at the largest size is under it.
// A sort's growth is held against std::sort's own growth on the same keys, measured in the same
// run, as well: on this machine's kind std::sort itself grows 12 to 14 times from 10^4 to 10^5
// keys (its keys leave the caches), more than N log N. Such a figure's limit is the larger of
// the one above and std::sort's growth there times 1.15 (what two medians of a loaded machine
// differ by), and its line says so.
// A missed goal prints "NOT MET" on its line, and the exit status is 1.
//
// Measuring. Each run starts from a heap that earlier runs have grown: the C library's allocator
// is told to keep what is freed (no trimming, no blocks mapped apart), and every size is run once
// untimed before it is timed. Otherwise each run of 10^5 items takes thousands of fresh pages from
// the system, whose first touch costs here (under the machine's hypervisor) as much as the work,
// varying by a factor of four from run to run with the load. A floor is measured the way its
// figure is, in the same rounds (a sample of the figure, then one of its floor, at each size), so
// that both see the same heap and the same load.
//
// Verdicts that hold from run to run. A growth is a ratio of two sizes' times, and on a loaded
// machine each time varies by tens of percent: a figure judged on one median each could meet its
// limit in one run and miss it in the next. So: each sample is at least 2 ms of timed work (a
// shorter operation is run again and the sample is the mean); the sizes are measured in rounds,
// one sample of each size in turn, so that a change of the machine's load falls on all of them
// alike; at least five rounds, more while the figure has taken under a second (three once it has
// taken ten). Each goal is then judged on the spread of the samples, their quartiles: a growth
// (or a ratio to a floor, or a time) misses its goal only when even the quartiles' most
// favourable pair, the lower quartile of the larger over the upper quartile of the smaller, is
// past it; a figure whose median is past the limit but whose spread reaches below it prints "met
// within the spread". An operation of N log N or better lies well below the limit or within its
// noise; one that grows as N squared grows some hundred times a decade, far past any spread.
// A size after a decade that grew more than twice its limit is not run when it would take over a
// minute (the figure is NOT MET already).
//
// Adding a figure: append a Figure to Figures() below. Its run function builds what it needs for
// n items (untimed) and answers the seconds of the operation alone, timed with a Stopwatch; a
// figure whose sizes are not 10^3..10^5 sets scale (10: 10^4..10^6; 0.1: 10^2..10^4).
//
// Options: --max <n> (largest size, default 100000; the smaller sizes are tenths of it);
// --only <text>[,<text>...] (the figures whose name contains one of the texts).
#include "ControlBase/ApplicationServices.h"
#include "ControlBase/LControl.h"
#include "ControlBase/LControlFactory.h"
#include "Controls/LButton.h"
#include "Controls/LCheckedComboBox.h"
#include "Controls/LCheckedListBox.h"
#include "Controls/LCheckedListBoxItem.h"
#include "Controls/LComboBox.h"
#include "Controls/LLabel.h"
#include "Controls/LListBox.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LMultiColumnListBox.h"
#include "Controls/LPanel.h"
#include "Controls/LScrollbar.h"
#include "Controls/LTextBox.h"
#include "Controls/LTreeView.h"
#include "Controls/LTreeViewItem.h"
#include "ObjectBase/LWrapperStringable.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "Renderer/LFont.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LFontText.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "bench/support/BenchSystem.h"
#include "tests/support/LRecordingRenderer.h"
#include "tests/support/LTestRootWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ControlTesting::LTestRootWindow;
using String = NV::StringT<wchar_t, char>;

constexpr std::int32_t kWindowWidth = 640;
constexpr std::int32_t kWindowHeight = 480;
// Key codes the window takes.
constexpr std::uint32_t kPageDownKey = 0x22;
constexpr std::uint32_t kEndKey = 0x23;

// The time the benchmark's thread has run, so that the turns other processes take on its cores
// while it waits do not count: on a loaded machine they came to several times the work.
class Stopwatch
{
public:
    Stopwatch() : mStart(Now()) {}
    double Seconds() const { return Now() - mStart; }

private:
    static double Now() { return BenchSystem::ThreadCpuSeconds(); }

    double mStart;
};

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

// The text of item i: a name with a number, as a list of files or devices has them.
String ItemText(std::uint32_t i)
{
    return String::Format(L"Item %u of the list", static_cast<unsigned>(i));
}

// The numbers 0..n-1 in a fixed random order.
std::vector<std::uint32_t> Shuffled(std::uint32_t n)
{
    std::vector<std::uint32_t> order(n);
    for (std::uint32_t i = 0; i < n; ++i)
        order[i] = i;
    std::mt19937 random(12345);
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

// A headless window drawing through the GDI+ renderer, with the demos' descriptor loaded and the
// classes the list demos are made of registered.
class Host
{
public:
    Host()
    {
        mServices.controlFactory = mFactory.Get();
        Register<NV::LButton>(L"Framework.Button");
        Register<NV::LLabel>(L"Framework.Label");
        Register<NV::LPanel>(L"Framework.Panel");
        Register<NV::LPanel>(L"Framework.ScrollChannel");
        Register<NV::LScrollbar>(L"Framework.ScrollBar");
        Register<NV::LListBox>(L"Framework.ListBox");
        Register<NV::LListBox>(L"Framework.listboxNoScroll");
        Register<NV::LListBoxItem>(L"Framework.ListBoxItem");
        Register<NV::LListBoxItem>(L"Framework.OverlayButton");
        Register<NV::LCheckedListBox>(L"Framework.CheckedListBox");
        Register<NV::LCheckedListBox>(L"Framework.ListBoxWithIcons");
        Register<NV::LCheckedListBoxItem>(L"Framework.CheckedListBoxItem");
        Register<NV::LCheckedListBoxItem>(L"Framework.ListBoxItemWithIcons");
        Register<NV::LMultiColumnListBox>(L"Framework.listbox2ColumnSortable");
        Register<NV::LTreeView>(L"Framework.TreeView");
        Register<NV::LTreeViewItem>(L"Framework.TreeViewItem");
        Register<NV::LComboBox>(L"Framework.ComboBox");
        Register<NV::LCheckedComboBox>(L"Framework.CheckedComboBox");
        Register<NV::LTextBox>(L"Framework.TextBox");
        loaded = mRegistered && mFactory->LoadApplication(String(CONTROL_DEMO_FOLDER), 0x0409) >= 0;
        mWindow = LTestRootWindow::CreateDrawingWith(mRenderer, kWindowWidth, kWindowHeight);
        mServices.rootWindows = {mWindow.Get()};
        mServices.activeRootWindow = mWindow.Get();
        mServices.firstRootWindow = mWindow.Get();
        mRenderer->InitRenderContextInfo({0, 0, kWindowWidth, kWindowHeight}, nullptr, false, mContext);
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    ~Host()
    {
        if (mWindow)
            mWindow->SetRootControl(NV::ControlRCPtr());
        mDemo = nullptr;
        mWindow = nullptr;
        mContext = nullptr;
        mServices.controlFactory = nullptr;
    }

    // The demo as the window's only control, the one before it gone.
    NV::ControlRCPtr ShowDemo(const wchar_t* name)
    {
        mWindow->SetRootControl(NV::ControlRCPtr());
        mDemo = nullptr;
        mDemo = mFactory->CreateSkinControl(String(name), NV::RCPtr<NV::IRootWindow>(mWindow.Get()),
                                            NV::RCPtr<NV::LAppSkin>());
        if (!mDemo)
            return mDemo;
        mWindow->SetRootControl(mDemo);
        mDemo->CalculatePlacement();
        return mDemo;
    }

    template <typename T>
    NV::RCPtr<T> Find(const wchar_t* demo, const wchar_t* panel, const wchar_t* name)
    {
        const NV::ControlRCPtr shown = ShowDemo(demo);
        const NV::ControlRCPtr holder = shown ? shown->FindChildByName(String(panel)) : NV::ControlRCPtr();
        const NV::ControlRCPtr control = holder ? holder->FindChildByName(String(name)) : NV::ControlRCPtr();
        return NV::RCPtr<T>(dynamic_cast<T*>(control.Get()));
    }

    // A plain list box 220 x 208 with the looks of the demos' combo box list, on the combo box
    // demo's panel.
    NV::RCPtr<NV::LListBox> PlainList()
    {
        const NV::RCPtr<NV::LComboBox> combo = Find<NV::LComboBox>(L"comboBoxDemo", L"panel", L"fruit");
        const NV::ControlRCPtr comboList = combo ? combo->FindChildByName(L"listBox") : NV::ControlRCPtr();
        if (!comboList || !comboList->GetDescriptor())
            return NV::RCPtr<NV::LListBox>();
        const NV::RCPtr<NV::LLayoutDescriptor> layout = NV::MakeRC<NV::LLayoutDescriptor>();
        layout->xPosition = {NV::ReferenceKind::Parent, String(), 0.0f, 240.0};
        layout->yPosition = {NV::ReferenceKind::Parent, String(), 0.0f, 20.0};
        layout->xSize = {NV::ReferenceKind::Self, String(), 0.0f, 220.0};
        layout->ySize = {NV::ReferenceKind::Self, String(), 0.0f, 208.0};
        const NV::RCPtr<NV::LControlDescriptor> descriptor =
            mFactory->DeriveDescriptor(comboList->GetDescriptor(), layout, L"plainList");
        const NV::ControlRCPtr control = mFactory->CreateControl(descriptor, combo->GetParent());
        mDemo->CalculatePlacement();
        return NV::RCPtr<NV::LListBox>(dynamic_cast<NV::LListBox*>(control.Get()));
    }

    // Every control drawn once, as the window host's pass does after the whole window was
    // invalidated.
    void RepaintAll()
    {
        mDemo->CalculatePlacement();
        mWindow->InvalidateControlRect({0, 0, kWindowWidth, kWindowHeight});
        NV::RectRegion local;
        mWindow->TakeDirtyRegion(local);
        mContext->dirtyRegion.Clear();
        mContext->dirtyRegion.CopyFrom(local);
        mRenderer->RenderStart(mContext);
        mWindow->DrawRegion(local);
        mRenderer->RenderFinish(mContext);
    }

    LTestRootWindow& Window() { return *mWindow; }

    bool loaded = false;

private:
    template <typename T>
    void Register(const wchar_t* name)
    {
        mRegistered =
            mFactory->RegisterControlClass(String(name), &NV::CreateControl<T>) == S_OK && mRegistered;
    }

    // Every name above was this host's (a taken one would build the lists from another class).
    bool mRegistered = true;

    ControlTesting::LFakeApplicationServices mServices;
    ControlTesting::CApplicationServicesScope mServicesScope{mServices};
    const NV::RCPtr<NV::LGDIRenderer> mRenderer = NV::MakeRC<NV::LGDIRenderer>();
    RendererTesting::CApplicationRendererScope mRendererScope{mRenderer};
    NV::RCPtr<NV::LControlFactory> mFactory = NV::LControlFactory::Create(L"ListScaleBench");
    NV::RCPtr<LTestRootWindow> mWindow;
    NV::RCPtr<NV::LRenderContextInfo> mContext;
    NV::ControlRCPtr mDemo;
};

Host* gHost = nullptr;

NV::RCPtr<NV::LListBox::ItemArray> ItemArray(std::uint32_t n)
{
    const NV::RCPtr<NV::LListBox::ItemArray> items = NV::LListBox::ItemArray::Create(0, n);
    for (std::uint32_t i = 0; i < n; ++i)
        items->Append(NV::MakeWrapperStringable(ItemText(i)));
    return items;
}

NV::StringArrayT<wchar_t, char> Texts(std::uint32_t n, const std::vector<std::uint32_t>* order = nullptr)
{
    NV::StringArrayT<wchar_t, char> texts;
    for (std::uint32_t i = 0; i < n; ++i)
        texts.Append(ItemText(order ? (*order)[i] : i));
    return texts;
}

// --- Floors ---------------------------------------------------------------------------------------

// The strings of n items built into a std::vector: what any fill must do at least.
double BuildStrings(std::uint32_t n, std::uint32_t perItem)
{
    const Stopwatch watch;
    std::vector<String> strings;
    strings.reserve(static_cast<std::size_t>(n) * perItem);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        for (std::uint32_t k = 0; k < perItem; ++k)
            strings.push_back(ItemText(i));
    }
    const double seconds = watch.Seconds();
    if (strings.size() != static_cast<std::size_t>(n) * perItem)
        std::abort();
    return seconds;
}

// std::sort of the keys a sort of n shuffled (or sorted) items compares: their texts, ignoring
// case.
double SortKeys(std::uint32_t n, bool shuffled)
{
    const std::vector<std::uint32_t> order = Shuffled(n);
    std::vector<String> keys;
    keys.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
        keys.push_back(ItemText(shuffled ? order[i] : i));
    const Stopwatch watch;
    std::sort(keys.begin(), keys.end(),
              [](const String& a, const String& b) { return a.Compare(b, false) < 0; });
    return watch.Seconds();
}

// --- The list box ---------------------------------------------------------------------------------

double ListFill(std::uint32_t n)
{
    const NV::RCPtr<NV::LListBox> list = gHost->PlainList();
    const NV::StringArrayT<wchar_t, char> texts = Texts(n);
    const Stopwatch watch;
    list->SetItemTexts(texts);
    return watch.Seconds();
}

double ListAppend(std::uint32_t n)
{
    const NV::RCPtr<NV::LListBox> list = gHost->PlainList();
    const NV::RCPtr<NV::LListBox::ItemArray> items = ItemArray(n);
    const Stopwatch watch;
    for (std::uint32_t i = 0; i < n; ++i)
        list->InsertItemData(i, NV::LListBox::ItemData(*items->GetAt(i)));
    return watch.Seconds();
}

double ListSort(std::uint32_t n, bool shuffled)
{
    const NV::RCPtr<NV::LListBox> list = gHost->PlainList();
    const std::vector<std::uint32_t> order = Shuffled(n);
    list->SetItemTexts(Texts(n, shuffled ? &order : nullptr));
    list->SetSelectionRange(n / 2, -1, true);
    const Stopwatch watch;
    list->SortItems();
    return watch.Seconds();
}

// A filled list whose view is then used as a person does: the time of the action alone.
double ListAction(std::uint32_t n, const std::function<void(NV::LListBox&)>& action)
{
    const NV::RCPtr<NV::LListBox> list = gHost->PlainList();
    list->SetItemTexts(Texts(n));
    gHost->RepaintAll();
    list->SetFocus(true);
    const Stopwatch watch;
    action(*list);
    gHost->RepaintAll();
    return watch.Seconds();
}

// The middle of the list box's last row in the window.
NV::PointT<std::int32_t> LastRowPoint(NV::LListBox& list)
{
    std::uint32_t row = list.GetRowCount();
    NV::RCPtr<NV::LListBoxItem> control;
    while (row-- > 0)
    {
        control = list.GetItemControl(row);
        if (control && list.IndexOfItemControl(NV::ControlRCPtr(control)) ==
                           static_cast<std::int32_t>(list.GetItemCount() - 1))
            break;
    }
    if (!control)
        return {0, 0};
    const NV::RectT<double> rect = control->GetRect();
    NV::PointT<double> point{rect.width / 2, rect.height / 2};
    point = control->GetOffsetTo(nullptr, point);
    return {NV::RoundToInt32(point.x), NV::RoundToInt32(point.y)};
}

// --- The checked list -----------------------------------------------------------------------------

double CheckedAppend(std::uint32_t n)
{
    const NV::RCPtr<NV::LCheckedListBox> list =
        gHost->Find<NV::LCheckedListBox>(L"checkedDemo", L"panel", L"options");
    list->RemoveAllItems();
    const NV::RCPtr<NV::LListBox::ItemArray> items = ItemArray(n);
    const Stopwatch watch;
    for (std::uint32_t i = 0; i < n; ++i)
        list->InsertItemData(i, NV::LListBox::ItemData(*items->GetAt(i)));
    return watch.Seconds();
}

// --- The table ------------------------------------------------------------------------------------

NV::RCPtr<NV::LMultiColumnListBox> Table()
{
    const NV::RCPtr<NV::LMultiColumnListBox> table =
        gHost->Find<NV::LMultiColumnListBox>(L"tableDemo", L"panel", L"table");
    table->RemoveAllItems();
    return table;
}

std::vector<NV::RCPtrArray<NV::LTaggableObject>> Rows(std::uint32_t n, std::uint32_t columns,
                                                      const std::vector<std::uint32_t>* order = nullptr)
{
    std::vector<NV::RCPtrArray<NV::LTaggableObject>> rows(n);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        for (std::uint32_t c = 0; c < columns; ++c)
            rows[i].Append(NV::RCPtr<NV::LTaggableObject>(const_cast<NV::LTaggableObject*>(
                NV::MakeWrapperStringable(ItemText(order ? (*order)[i] : i)).Get())));
    }
    return rows;
}

double TableFill(std::uint32_t n)
{
    const NV::RCPtr<NV::LMultiColumnListBox> table = Table();
    const auto rows = Rows(n, table->GetColumnCount());
    const Stopwatch watch;
    table->SetRowCount(n);
    for (std::uint32_t i = 0; i < n; ++i)
        table->SetRowData(i, rows[i]);
    return watch.Seconds();
}

double TableInsert(std::uint32_t n)
{
    const NV::RCPtr<NV::LMultiColumnListBox> table = Table();
    const auto rows = Rows(n, table->GetColumnCount());
    const Stopwatch watch;
    for (std::uint32_t i = 0; i < n; ++i)
        table->InsertRow(i, rows[i]);
    return watch.Seconds();
}

double TableSort(std::uint32_t n)
{
    const NV::RCPtr<NV::LMultiColumnListBox> table = Table();
    const std::vector<std::uint32_t> order = Shuffled(n);
    const auto rows = Rows(n, table->GetColumnCount(), &order);
    table->SetRowCount(n);
    for (std::uint32_t i = 0; i < n; ++i)
        table->SetRowData(i, rows[i]);
    table->SetSelection(n / 3, -1, true);
    const Stopwatch watch;
    table->SortByColumn(0, true);
    return watch.Seconds();
}

// --- The tree -------------------------------------------------------------------------------------

// The parents of a tree of n nodes in depth-first order, ten children a node: node i's parent.
std::vector<std::int32_t> TreeParents(std::uint32_t n)
{
    std::vector<std::int32_t> parents(n, -1);
    std::uint32_t next = 1;
    std::function<void(std::uint32_t, std::uint32_t)> grow = [&](std::uint32_t node, std::uint32_t depth)
    {
        for (std::uint32_t child = 0; child < 10 && next < n && depth < 8; ++child)
        {
            const std::uint32_t index = next++;
            parents[index] = static_cast<std::int32_t>(node);
            // Every third child has children of its own.
            if (child % 3 == 0)
                grow(index, depth + 1);
        }
    };
    while (next < n)
        grow(0, 0);
    return parents;
}

NV::RCPtr<NV::LTreeView> Tree()
{
    const NV::RCPtr<NV::LTreeView> tree = gHost->Find<NV::LTreeView>(L"treeDemo", L"panel", L"tree");
    tree->RemoveAllItems();
    return tree;
}

// The nodes given as top-level items, then each hung under its parent.
double TreeBuild(std::uint32_t n)
{
    const NV::RCPtr<NV::LTreeView> tree = Tree();
    const std::vector<std::int32_t> parents = TreeParents(n);
    const NV::StringArrayT<wchar_t, char> texts = Texts(n);
    const Stopwatch watch;
    tree->SetItemTexts(texts);
    for (std::uint32_t i = 1; i < n; ++i)
        tree->SetParent(i, parents[i]);
    return watch.Seconds();
}

// The first node collapsed and expanded again through its row's check box, as a click does.
double TreeExpand(std::uint32_t n)
{
    const NV::RCPtr<NV::LTreeView> tree = Tree();
    const std::vector<std::int32_t> parents = TreeParents(n);
    tree->SetItemTexts(Texts(n));
    for (std::uint32_t i = 1; i < n; ++i)
        tree->SetParent(i, parents[i]);
    tree->EnsureItemVisible(0);
    const NV::RCPtr<NV::LCheckedListBoxItem> row = tree->GetItemControlAt(0);
    const NV::RCPtr<NV::LButton> box = row ? row->GetCheckBox() : NV::RCPtr<NV::LButton>();
    if (!box)
        return 0.0;
    box->SetValue(0.0);
    gHost->RepaintAll();
    const Stopwatch watch;
    box->SetValue(1.0);
    gHost->RepaintAll();
    return watch.Seconds();
}

// A text of n characters: words of different lengths and letters, as a pasted paragraph has them.
String LongText(std::uint32_t n)
{
    static const wchar_t* const words[] = {L"alpha", L"beta", L"gamma",      L"delta", L"is",
                                           L"Wordy", L"ii",   L"controller", L"MIDI",  L"a"};
    std::wstring text;
    text.reserve(n);
    std::uint32_t i = 0;
    while (text.size() < n)
    {
        text += words[i++ % 10];
        text += L' ';
    }
    text.resize(n);
    return String(text.c_str());
}

// The wrapping a tool tip does for a text box's whole text: the text of n characters laid out in
// the font of the demos' text box at a tool tip's width (300 pixels).
double ToolTipWrap(std::uint32_t n)
{
    const NV::RCPtr<NV::LTextBox> box = gHost->Find<NV::LTextBox>(L"textDemo", L"panel", L"name");
    if (!box)
        return 0.0;
    const NV::RCPtr<NV::LFontText> text =
        NV::MakeRC<NV::LFontText>(LongText(n), NV::ConstRCPtr<NV::LFont>(box->FontRef()));
    text->SetWrap(true);
    text->SetBoxSize(300, 100000);
    const Stopwatch watch;
    text->Layout();
    return watch.Seconds();
}

// A key typed into the demos' name box holding n characters, with the caret at the end of the
// text (the box scrolled there), and the window's repaint after it.
double TextBoxKey(std::uint32_t n)
{
    const NV::RCPtr<NV::LTextBox> box = gHost->Find<NV::LTextBox>(L"textDemo", L"panel", L"name");
    if (!box)
        return 0.0;
    box->SetFocus(true);
    box->SetText(LongText(n));
    box->SetCaret(box->GetTextLength(), false);
    gHost->RepaintAll();
    const Stopwatch watch;
    gHost->Window().Type(L'x');
    gHost->RepaintAll();
    return watch.Seconds();
}

// --- Changes to filled lists, tables and trees ----------------------------------------------------

// Texts whose numbers are written with seven digits: every item as wide as the widest.
NV::StringArrayT<wchar_t, char> EqualTexts(std::uint32_t n)
{
    NV::StringArrayT<wchar_t, char> texts;
    for (std::uint32_t i = 0; i < n; ++i)
        texts.Append(String::Format(L"Item %07u of the list", static_cast<unsigned>(i)));
    return texts;
}

// The numbers alone: every item narrower than "Item n of the list".
NV::StringArrayT<wchar_t, char> NarrowTexts(std::uint32_t n)
{
    NV::StringArrayT<wchar_t, char> texts;
    for (std::uint32_t i = 0; i < n; ++i)
        texts.Append(String::Format(L"%u", static_cast<unsigned>(i)));
    return texts;
}

NV::StringArrayT<wchar_t, char> EmptyTexts(std::uint32_t n)
{
    NV::StringArrayT<wchar_t, char> texts;
    for (std::uint32_t i = 0; i < n; ++i)
        texts.Append(String());
    return texts;
}

// n/100 texts (at least one) of 1,000 characters each, their numbers first.
NV::StringArrayT<wchar_t, char> LongTexts(std::uint32_t n)
{
    const String body = LongText(1000);
    NV::StringArrayT<wchar_t, char> texts;
    for (std::uint32_t i = 0; i < std::max<std::uint32_t>(1, n / 100); ++i)
    {
        const String number = String::Format(L"%07u ", static_cast<unsigned>(i));
        texts.Append(number + body.Mid(0, 1000 - number.GetLength()));
    }
    return texts;
}

// A plain list filled with the first texts, then refilled with the second: the refill's time.
double ListRefill(const NV::StringArrayT<wchar_t, char>& first, const NV::StringArrayT<wchar_t, char>& second)
{
    const NV::RCPtr<NV::LListBox> list = gHost->PlainList();
    list->SetItemTexts(first);
    const Stopwatch watch;
    list->SetItemTexts(second);
    return watch.Seconds();
}

// A filled plain list and something done to it: the time of that alone.
double ListChange(std::uint32_t n, const std::function<void(NV::LListBox&, std::uint32_t n)>& change)
{
    const NV::RCPtr<NV::LListBox> list = gHost->PlainList();
    list->SetItemTexts(Texts(n));
    const Stopwatch watch;
    change(*list, n);
    return watch.Seconds();
}

double ListSetEachItemData(std::uint32_t n)
{
    const NV::RCPtr<NV::LListBox::ItemArray> items = ItemArray(n);
    return ListChange(n,
                      [&](NV::LListBox& list, std::uint32_t count)
                      {
                          for (std::uint32_t i = 0; i < count; ++i)
                              list.SetItemData(i, NV::LListBox::ItemData(*items->GetAt(i)));
                      });
}

// Every other item hidden, from the first, with the view scrolled to the last item.
double ListHideEveryOtherAtTheEnd(std::uint32_t n)
{
    const NV::RCPtr<NV::LListBox> list = gHost->PlainList();
    list->SetItemTexts(Texts(n));
    list->EnsureItemVisible(n - 1);
    gHost->RepaintAll();
    const Stopwatch watch;
    for (std::uint32_t i = 0; i < n; i += 2)
        list->SetItemHidden(i, true);
    gHost->RepaintAll();
    return watch.Seconds();
}

// A list scrolled to its middle, then n items inserted at its front, every 10th of them hidden:
// each insert lands above the view, which keeps its items, so the offset moves by its row.
double ListInsertAtTheFrontScrolled(std::uint32_t n)
{
    const NV::RCPtr<NV::LListBox> list = gHost->PlainList();
    list->SetItemTexts(Texts(n));
    list->EnsureItemVisible(n / 2);
    std::vector<NV::LListBox::ItemData> items;
    items.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
        items.push_back(NV::MakeWrapperStringable(ItemText(n + i)));
    gHost->RepaintAll();
    const Stopwatch watch;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        list->InsertItemData(0, items[i]);
        if (i % 10 == 0)
            list->SetItemHidden(0, true);
    }
    gHost->RepaintAll();
    return watch.Seconds();
}

double CheckedRefill(std::uint32_t n)
{
    const NV::RCPtr<NV::LCheckedListBox> list =
        gHost->Find<NV::LCheckedListBox>(L"checkedDemo", L"panel", L"options");
    const NV::StringArrayT<wchar_t, char> texts = Texts(n);
    list->SetItemTexts(texts);
    const Stopwatch watch;
    list->SetItemTexts(texts);
    return watch.Seconds();
}

NV::RCPtr<NV::LComboBox> Combo()
{
    return gHost->Find<NV::LComboBox>(L"comboBoxDemo", L"panel", L"fruit");
}

double ComboRefill(std::uint32_t n)
{
    const NV::RCPtr<NV::LComboBox> combo = Combo();
    const NV::StringArrayT<wchar_t, char> texts = Texts(n);
    combo->SetItems(texts);
    const Stopwatch watch;
    combo->SetItems(texts);
    return watch.Seconds();
}

double ComboSetEachItemText(std::uint32_t n)
{
    const NV::RCPtr<NV::LComboBox> combo = Combo();
    const NV::StringArrayT<wchar_t, char> texts = Texts(n);
    combo->SetItems(texts);
    const Stopwatch watch;
    for (std::uint32_t i = 0; i < n; ++i)
        combo->SetItemText(i, *texts.GetAt(i));
    return watch.Seconds();
}

// A table filled by SetRowData, then something done to it: the time of that alone.
double TableChange(std::uint32_t n, const std::vector<std::uint32_t>* order,
                   const std::function<void(NV::LMultiColumnListBox&, std::uint32_t n)>& change)
{
    const NV::RCPtr<NV::LMultiColumnListBox> table = Table();
    const auto rows = Rows(n, table->GetColumnCount(), order);
    table->SetRowCount(n);
    for (std::uint32_t i = 0; i < n; ++i)
        table->SetRowData(i, rows[i]);
    const Stopwatch watch;
    change(*table, n);
    return watch.Seconds();
}

double TableRefill(std::uint32_t n)
{
    const NV::RCPtr<NV::LMultiColumnListBox> table = Table();
    const auto rows = Rows(n, table->GetColumnCount());
    const auto again = Rows(n, table->GetColumnCount());
    table->SetRowCount(n);
    for (std::uint32_t i = 0; i < n; ++i)
        table->SetRowData(i, rows[i]);
    const Stopwatch watch;
    for (std::uint32_t i = 0; i < n; ++i)
        table->SetRowData(i, again[i]);
    return watch.Seconds();
}

double TableSortAllSelected(std::uint32_t n)
{
    const std::vector<std::uint32_t> order = Shuffled(n);
    const NV::RCPtr<NV::LMultiColumnListBox> table = Table();
    const auto rows = Rows(n, table->GetColumnCount(), &order);
    table->SetRowCount(n);
    for (std::uint32_t i = 0; i < n; ++i)
        table->SetRowData(i, rows[i]);
    table->SetSelection(0, static_cast<std::int32_t>(n) - 1, true);
    const Stopwatch watch;
    table->SortByColumn(0, true);
    return watch.Seconds();
}

// Every row selected, then the first row removed until none is left: each removal unselects a
// row of one column, which the table carries to the others.
double TableRemoveSelectedFromTheStart(std::uint32_t n)
{
    const NV::RCPtr<NV::LMultiColumnListBox> table = Table();
    const auto rows = Rows(n, table->GetColumnCount());
    table->SetRowCount(n);
    for (std::uint32_t i = 0; i < n; ++i)
        table->SetRowData(i, rows[i]);
    table->SetSelection(0, static_cast<std::int32_t>(n) - 1, true);
    const Stopwatch watch;
    while (table->GetItemCount() > 0)
        table->RemoveRow(0);
    return watch.Seconds();
}

// The tree of TreeParents, built as TreeBuild builds it.
NV::RCPtr<NV::LTreeView> BuiltTree(const std::vector<std::int32_t>& parents)
{
    const NV::RCPtr<NV::LTreeView> tree = Tree();
    tree->SetItemTexts(Texts(static_cast<std::uint32_t>(parents.size())));
    for (std::uint32_t i = 1; i < parents.size(); ++i)
        tree->SetParent(i, parents[i]);
    return tree;
}

// A chain: each node the only child of the one before it.
std::vector<std::int32_t> ChainParents(std::uint32_t n)
{
    std::vector<std::int32_t> parents(n);
    for (std::uint32_t i = 0; i < n; ++i)
        parents[i] = static_cast<std::int32_t>(i) - 1;
    return parents;
}

// One node with n - 1 children.
std::vector<std::int32_t> FlatParents(std::uint32_t n)
{
    std::vector<std::int32_t> parents(n, 0);
    parents[0] = -1;
    return parents;
}

double TreeRefill(std::uint32_t n)
{
    const NV::RCPtr<NV::LTreeView> tree = BuiltTree(TreeParents(n));
    const NV::StringArrayT<wchar_t, char> texts = Texts(n);
    const Stopwatch watch;
    tree->SetItemTexts(texts);
    return watch.Seconds();
}

// The last node removed until none is left (in depth-first order the last node has no children).
double TreeEmptyFromTheEnd(const std::vector<std::int32_t>& parents)
{
    const NV::RCPtr<NV::LTreeView> tree = BuiltTree(parents);
    const Stopwatch watch;
    while (tree->GetItemCount() > 0)
        tree->RemoveItem(tree->GetItemCount() - 1);
    return watch.Seconds();
}

double FlatTreeRemoveChildren(std::uint32_t n)
{
    const NV::RCPtr<NV::LTreeView> tree = BuiltTree(FlatParents(n));
    const Stopwatch watch;
    while (tree->GetItemCount() > 1)
        tree->RemoveItem(1);
    return watch.Seconds();
}

// The groups of leaves of a tree built from TreeParents: the nodes whose children are all
// leaves, in depth-first order.
std::vector<std::uint32_t> LeafGroups(const std::vector<std::int32_t>& parents)
{
    std::vector<std::uint32_t> children(parents.size(), 0);
    std::vector<bool> innerChild(parents.size(), false);
    for (std::size_t i = 1; i < parents.size(); ++i)
        ++children[static_cast<std::size_t>(parents[i])];
    for (std::size_t i = 1; i < parents.size(); ++i)
    {
        if (children[i] > 0)
            innerChild[static_cast<std::size_t>(parents[i])] = true;
    }
    std::vector<std::uint32_t> groups;
    for (std::uint32_t i = 0; i < parents.size(); ++i)
    {
        if (children[i] > 0 && !innerChild[i])
            groups.push_back(i);
    }
    return groups;
}

// n/10 leaves each moved to another group: the first leaf of every group of leaves hung under the
// group before it, from the last group up, and again until n/10 have moved. Each move takes the
// leaf up past the nodes between the two groups.
double TreeMoveLeaves(std::uint32_t n)
{
    const std::vector<std::int32_t> parents = TreeParents(n);
    const std::vector<std::uint32_t> groups = LeafGroups(parents);
    const NV::RCPtr<NV::LTreeView> tree = BuiltTree(parents);
    std::uint32_t moves = n / 10;
    const Stopwatch watch;
    // Each pass leaves every group but the first one place further down, its first leaf again
    // right after it; the groups above a move keep their places.
    for (std::uint32_t pass = 0; moves > 0 && groups.size() > 1; ++pass)
    {
        for (std::size_t g = groups.size() - 1; g > 0 && moves > 0; --g, --moves)
        {
            const std::uint32_t group = groups[g] + pass;
            const std::uint32_t before = groups[g - 1] + (g - 1 > 0 ? pass : 0);
            tree->SetParent(group + 1, static_cast<std::int32_t>(before));
        }
    }
    return watch.Seconds();
}

// The data of n/10 new nodes for a tree of n, numbered on from n.
std::vector<NV::LListBox::ItemData> NewNodes(std::uint32_t n)
{
    std::vector<NV::LListBox::ItemData> nodes;
    for (std::uint32_t i = 0; i < n / 10; ++i)
        nodes.emplace_back(NV::MakeWrapperStringable(ItemText(n + i)));
    return nodes;
}

// n/10 top-level nodes inserted before the first node of a built tree.
double TreeInsertAtTheFront(std::uint32_t n)
{
    const NV::RCPtr<NV::LTreeView> tree = BuiltTree(TreeParents(n));
    const std::vector<NV::LListBox::ItemData> nodes = NewNodes(n);
    const Stopwatch watch;
    for (const NV::LListBox::ItemData& node : nodes)
        tree->InsertItemData(0, node);
    return watch.Seconds();
}

// n/10 children inserted in the middle of a built tree: a node inserted right after a node with
// children and hung under it, for every such node from the last one up (or n/10 of them).
double TreeInsertChildren(std::uint32_t n)
{
    const std::vector<std::int32_t> parents = TreeParents(n);
    std::vector<bool> hasChildren(n, false);
    for (std::uint32_t i = 1; i < n; ++i)
        hasChildren[static_cast<std::size_t>(parents[i])] = true;
    std::vector<std::uint32_t> heads;
    for (std::uint32_t i = n; i-- > 0 && heads.size() < n / 10;)
    {
        if (hasChildren[i])
            heads.push_back(i);
    }
    const NV::RCPtr<NV::LTreeView> tree = BuiltTree(parents);
    std::vector<NV::LListBox::ItemData> nodes;
    for (std::uint32_t i = 0; i < heads.size(); ++i)
        nodes.emplace_back(NV::MakeWrapperStringable(ItemText(n + i)));
    const Stopwatch watch;
    for (std::size_t k = 0; k < heads.size(); ++k)
    {
        tree->InsertItemData(heads[k] + 1, nodes[k]);
        tree->SetParent(heads[k] + 1, static_cast<std::int32_t>(heads[k]));
    }
    return watch.Seconds();
}

// A tree of groups: every tenth node a top-level head, the nine after it its leaves.
std::vector<std::int32_t> GroupedParents(std::uint32_t n)
{
    std::vector<std::int32_t> parents(n, -1);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (i % 10 != 0)
            parents[i] = static_cast<std::int32_t>(i - i % 10);
    }
    return parents;
}

// The sizes of the groups of a tree of groups (each head with its leaves), in order, in a
// Fenwick tree: the index of a group's head is the sum of the sizes before it, found in log N
// steps, as an application that keeps its groups in order finds where they are now.
class GroupPlaces
{
public:
    GroupPlaces(std::uint32_t groups, std::uint32_t size) : mSums(groups + 1, 0)
    {
        for (std::uint32_t g = 0; g < groups; ++g)
            Add(g, static_cast<std::int32_t>(size));
    }
    std::uint32_t HeadOf(std::uint32_t group) const
    {
        std::uint32_t sum = 0;
        for (std::uint32_t i = group; i > 0; i &= i - 1)
            sum += mSums[i];
        return sum;
    }
    void Add(std::uint32_t group, std::int32_t delta)
    {
        for (std::size_t i = group + 1; i < mSums.size(); i += i & (~i + 1))
            mSums[i] = static_cast<std::uint32_t>(static_cast<std::int32_t>(mSums[i]) + delta);
    }

private:
    std::vector<std::uint32_t> mSums;
};

// n/10 leaves of a tree of groups moved, each from a group drawn at random to the head of
// another drawn at random, as an application sorts its nodes into groups: each leaf goes to the
// end of its new group, a random distance up or down. The tree stays in depth-first order, and
// the places of the groups are followed beside it.
double TreeMoveLeavesToRandomGroups(std::uint32_t n)
{
    const NV::RCPtr<NV::LTreeView> tree = BuiltTree(GroupedParents(n));
    const std::uint32_t groups = (n + 9) / 10;
    GroupPlaces places(groups, 10);
    places.Add(groups - 1, static_cast<std::int32_t>(n) - static_cast<std::int32_t>(groups * 10));
    std::vector<std::uint32_t> leaves(groups, 9);
    leaves[groups - 1] = (n - 1) % 10;
    std::mt19937 random(2024);
    const auto below = [&](std::uint32_t count)
    {
        return std::uniform_int_distribution<std::uint32_t>(0, count - 1)(random);
    };
    const Stopwatch watch;
    for (std::uint32_t moves = n / 10; moves > 0 && groups > 1;)
    {
        const std::uint32_t from = below(groups);
        const std::uint32_t to = below(groups);
        if (from == to || leaves[from] == 0)
            continue;
        const std::uint32_t leaf = places.HeadOf(from) + 1 + below(leaves[from]);
        tree->SetParent(leaf, static_cast<std::int32_t>(places.HeadOf(to)));
        places.Add(from, -1);
        places.Add(to, 1);
        --leaves[from];
        ++leaves[to];
        --moves;
    }
    return watch.Seconds();
}

// n/10 random changes to a tree of n nodes in groups: top-level nodes inserted anywhere (most of
// them among a group's leaves, which then lie out of depth-first order), nodes removed with
// their subtrees, nodes hung under any node or the top level, and nodes collapsed or expanded in
// code.
double TreeRandomChanges(std::uint32_t n)
{
    const NV::RCPtr<NV::LTreeView> tree = BuiltTree(GroupedParents(n));
    const std::vector<NV::LListBox::ItemData> nodes = NewNodes(n);
    std::mt19937 random(2025);
    const auto below = [&](std::uint32_t count)
    {
        return std::uniform_int_distribution<std::uint32_t>(0, count - 1)(random);
    };
    const Stopwatch watch;
    for (std::uint32_t change = 0; change < n / 10; ++change)
    {
        const std::uint32_t count = tree->GetItemCount();
        const std::uint32_t kind = below(20);
        const std::uint32_t node = below(count);
        if (kind < 6)
        {
            tree->InsertItemData(below(count + 1), nodes[change]);
        }
        else if (kind < 10)
        {
            tree->RemoveItem(node);
        }
        else if (kind < 15)
        {
            tree->SetParent(node, static_cast<std::int32_t>(below(count + 1)) - 1);
        }
        else
        {
            tree->SetItemChecked(node, !tree->IsItemChecked(node));
            tree->UpdateDescendantVisibility(node);
        }
    }
    return watch.Seconds();
}

// The judge's control: n/1000 items (at least one) of a filled list each brought from the end
// to the front by exchanges with the item before it, one place at a time, as a move done the
// slow way does: n^2/1000 exchanges, a hundred times as many a decade.
double ListSwapToTheFront(std::uint32_t n)
{
    const NV::RCPtr<NV::LListBox> list = gHost->PlainList();
    list->SetItemTexts(Texts(n));
    const Stopwatch watch;
    for (std::uint32_t moved = 0; moved < std::max<std::uint32_t>(1, n / 1000); ++moved)
    {
        for (std::uint32_t at = n - 1; at > 0; --at)
            list->SwapItems(at, at - 1);
    }
    return watch.Seconds();
}

double ChainBuild(std::uint32_t n)
{
    const NV::RCPtr<NV::LTreeView> tree = Tree();
    const NV::StringArrayT<wchar_t, char> texts = Texts(n);
    const Stopwatch watch;
    tree->SetItemTexts(texts);
    for (std::uint32_t i = 1; i < n; ++i)
        tree->SetParent(i, static_cast<std::int32_t>(i) - 1);
    return watch.Seconds();
}

// The chain's root collapsed and expanded again through its row's check box, as clicks do.
double ChainCollapseAndExpand(std::uint32_t n)
{
    const NV::RCPtr<NV::LTreeView> tree = BuiltTree(ChainParents(n));
    tree->EnsureItemVisible(0);
    const NV::RCPtr<NV::LCheckedListBoxItem> row = tree->GetItemControlAt(0);
    const NV::RCPtr<NV::LButton> box = row ? row->GetCheckBox() : NV::RCPtr<NV::LButton>();
    if (!box)
        return 0.0;
    box->SetValue(1.0);
    gHost->RepaintAll();
    const Stopwatch watch;
    box->SetValue(0.0);
    gHost->RepaintAll();
    box->SetValue(1.0);
    gHost->RepaintAll();
    return watch.Seconds();
}

// --- The figures ----------------------------------------------------------------------------------

struct Figure
{
    Figure(const char* figureName, std::function<double(std::uint32_t n)> figureRun,
           std::function<double(std::uint32_t n)> figureFloor = {}, double figureFloorLimit = 0.0,
           double figureSecondsLimit = 0.0, double figureScale = 1.0, bool figureGrowthOfFloor = false,
           bool figureControl = false)
        : name(figureName), run(std::move(figureRun)), floor(std::move(figureFloor)),
          floorLimit(figureFloorLimit), secondsLimit(figureSecondsLimit), scale(figureScale),
          growthOfFloor(figureGrowthOfFloor), control(figureControl)
    {
    }

    const char* name;
    std::function<double(std::uint32_t n)> run;
    // The floor at the largest size and the most the figure may be of it; no floor when empty.
    std::function<double(std::uint32_t n)> floor;
    double floorLimit = 0.0;
    // The most the figure may take at the largest size, in seconds; 0 for no such goal.
    double secondsLimit = 0.0;
    // The sizes are 10^3, 10^4, 10^5 times this (at --max 100000).
    double scale = 1.0;
    // The growth may also reach the floor's own growth in the same run (times kFloorGrowthNoise).
    bool growthOfFloor = false;
    // A path made quadratic on purpose, which the judge must find out: its goal must be missed.
    bool control = false;
};

constexpr double kFloorGrowthNoise = 1.15;
// What the caches add to a decade's growth when the largest size leaves them on a loaded
// machine: the judged growth may be this many times N log N's (see the top of the file).
constexpr double kCacheAllowance = 2.0;

std::vector<Figure> Figures()
{
    const auto strings = [](std::uint32_t perItem)
    {
        return [perItem](std::uint32_t n)
        {
            return BuildStrings(n, perItem);
        };
    };
    const auto sortKeys = [](std::uint32_t n)
    {
        return SortKeys(n, true);
    };
    const auto emptyTree = [](std::vector<std::int32_t> (*parents)(std::uint32_t))
    {
        return [parents](std::uint32_t n)
        {
            return TreeEmptyFromTheEnd(parents(n));
        };
    };
    return {
        {"list fill (SetItemTexts)", ListFill, strings(1), 5.0},
        {"list append (InsertItemData)", ListAppend},
        {"list sort, shuffled (SortItems)", [](std::uint32_t n) { return ListSort(n, true); },
         [](std::uint32_t n) { return SortKeys(n, true); }, 0.0, 0.0, 1, true},
        {"list sort, sorted (SortItems)", [](std::uint32_t n) { return ListSort(n, false); },
         [](std::uint32_t n) { return SortKeys(n, false); }, 0.0, 0.0, 1, true},
        {"list repaint",
         [](std::uint32_t n)
         {
             return ListAction(n, [](NV::LListBox&) {});
         }},
        {"list Page Down",
         [](std::uint32_t n)
         {
             return ListAction(n, [](NV::LListBox&) { gHost->Window().KeyDown(kPageDownKey); });
         }},
        {"list End",
         [](std::uint32_t n)
         {
             return ListAction(n, [](NV::LListBox&) { gHost->Window().KeyDown(kEndKey); });
         }},
        {"list click on the last item",
         [](std::uint32_t n)
         {
             return ListAction(n,
                               [](NV::LListBox& list)
                               {
                                   gHost->Window().KeyDown(kEndKey);
                                   gHost->Window().Click(NV::LMouseButtonParam::kLeft, LastRowPoint(list));
                               });
         }},
        {"list refill, the same texts", [](std::uint32_t n) { return ListRefill(Texts(n), Texts(n)); },
         strings(1), 5.0},
        {"list refill, texts all as wide",
         [](std::uint32_t n) { return ListRefill(EqualTexts(n), EqualTexts(n)); }, strings(1), 5.0},
        {"list refill, narrower texts", [](std::uint32_t n) { return ListRefill(Texts(n), NarrowTexts(n)); },
         strings(1), 5.0},
        {"list fill, empty texts", [](std::uint32_t n) { return ListRefill({}, EmptyTexts(n)); }, strings(1),
         5.0},
        {"list refill, n/100 texts of 1,000 chars",
         [](std::uint32_t n)
         {
             return ListRefill(LongTexts(n), LongTexts(n));
         }},
        {"list SetItemData on each item", ListSetEachItemData, strings(1), 5.0},
        {"list RemoveItem from the end",
         [](std::uint32_t n)
         {
             return ListChange(n,
                               [](NV::LListBox& list, std::uint32_t)
                               {
                                   while (list.GetItemCount() > 0)
                                       list.RemoveItem(list.GetItemCount() - 1);
                               });
         }},
        {"list RemoveItem from the start",
         [](std::uint32_t n)
         {
             return ListChange(n,
                               [](NV::LListBox& list, std::uint32_t)
                               {
                                   while (list.GetItemCount() > 0)
                                       list.RemoveItem(0);
                               });
         }},
        {"list RemoveItem, every other one",
         [](std::uint32_t n)
         {
             return ListChange(n,
                               [](NV::LListBox& list, std::uint32_t)
                               {
                                   for (std::uint32_t i = 0; i < list.GetItemCount(); ++i)
                                       list.RemoveItem(i);
                               });
         }},
        {"list hide every other, view at the end", ListHideEveryOtherAtTheEnd},
        {"list insert at the front, every 10th hidden, view scrolled", ListInsertAtTheFrontScrolled},
        {"checked list append (InsertItemData)", CheckedAppend},
        {"checked list refill (SetItemTexts)", CheckedRefill, strings(1), 5.0},
        {"combo box refill (SetItems)", ComboRefill, strings(1), 5.0},
        {"combo box SetItemText on each item", ComboSetEachItemText, strings(1), 5.0},
        {"table fill (SetRowCount + SetRowData)", TableFill, strings(3), 5.0},
        {"table append (InsertRow)", TableInsert},
        {"table sort (SortByColumn)", TableSort, sortKeys, 3.0, 0.0, 1, true},
        {"table refill (SetRowData)", TableRefill, strings(3), 5.0},
        {"table RemoveRow from the end",
         [](std::uint32_t n)
         {
             return TableChange(n, nullptr,
                                [](NV::LMultiColumnListBox& table, std::uint32_t)
                                {
                                    while (table.GetItemCount() > 0)
                                        table.RemoveRow(static_cast<std::uint32_t>(table.GetItemCount() - 1));
                                });
         }},
        {"table select all (SetSelection)",
         [](std::uint32_t n)
         {
             return TableChange(n, nullptr,
                                [](NV::LMultiColumnListBox& table, std::uint32_t count)
                                { table.SetSelection(0, static_cast<std::int32_t>(count) - 1, true); });
         }},
        {"table sort, every row selected", TableSortAllSelected, sortKeys, 3.0, 0.0, 1, true},
        {"table RemoveRow from the start, every row selected", TableRemoveSelectedFromTheStart},
        {"tree build (SetItemTexts + SetParent)", TreeBuild, strings(1), 5.0},
        {"tree expand a node", TreeExpand},
        {"tree refill (SetItemTexts)", TreeRefill, strings(1), 5.0},
        {"tree emptied from the last node", emptyTree(TreeParents)},
        {"flat tree, children removed one by one", FlatTreeRemoveChildren},
        {"tree n/10 leaves moved to other groups (SetParent)", TreeMoveLeaves},
        {"tree n/10 nodes inserted at the front", TreeInsertAtTheFront},
        {"tree n/10 children inserted in the middle (InsertItemData + SetParent)", TreeInsertChildren},
        {"tree n/10 leaves moved to random groups (SetParent)", TreeMoveLeavesToRandomGroups},
        {"tree n/10 random changes, nodes out of order", TreeRandomChanges},
        // Growth only: every node hung in a chain hangs under the row in view, which its box
        // expands, selects and scrolls one row down, so each SetParent binds the rows in view
        // again; a loop that builds the strings is no floor for that.
        {"chain build (n/10 deep)", ChainBuild, {}, 0.0, 0.0, 0.1},
        {"chain emptied from the last node (n/10)", emptyTree(ChainParents), {}, 0.0, 0.0, 0.1},
        {"chain root collapsed + expanded (n/10)", ChainCollapseAndExpand, {}, 0.0, 0.0, 0.1},
        {"control: n/1000 items swapped to the front (quadratic)",
         ListSwapToTheFront,
         {},
         0.0,
         0.0,
         1,
         false,
         true},
        {"tool tip wrap (n characters)", ToolTipWrap, {}, 0.0, 0.05},
        {"text box key + repaint (10n characters)", TextBoxKey, {}, 0.0, 0.05, 10},
    };
}

// --- Measuring ------------------------------------------------------------------------------------

// A sample is at least this much timed work: a shorter operation is run again (up to
// kMostRepeats times) and the sample is the mean.
constexpr double kShortestSample = 2e-3;
constexpr int kMostRepeats = 25;
// Rounds, each a sample of every size in turn: at least kFewestRounds and on until the figure
// has taken kRoundsTime of the thread's time (its set-up included) or kMostRounds were taken;
// only kLeastRounds once it has taken kLongRounds, and no further round after kLongestRounds.
constexpr int kFewestRounds = 5;
constexpr int kLeastRounds = 3;
constexpr int kMostRounds = 21;
constexpr double kRoundsTime = 1.0;
constexpr double kLongRounds = 10.0;
constexpr double kLongestRounds = 40.0;
// A larger size is not run when the decade before it grew at least this many times its limit and
// the larger size would then take more than kLongestRun.
constexpr double kFarPastTheLimit = 2.0;
constexpr double kLongestRun = 60.0;
constexpr int kRunsBeforeLeavingOut = 2;

double Sample(const std::function<double(std::uint32_t)>& run, std::uint32_t n)
{
    double timed = 0.0;
    int repeats = 0;
    do
    {
        timed += run(n);
        ++repeats;
    } while (timed < kShortestSample && repeats < kMostRepeats);
    return timed / repeats;
}

// The quartiles of the samples, interpolated between neighbours.
struct Spread
{
    double low = 0.0;
    double median = 0.0;
    double high = 0.0;
};

Spread Quartiles(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const auto at = [&](double q)
    {
        const double place = q * static_cast<double>(values.size() - 1);
        const auto below = static_cast<std::size_t>(place);
        const double part = place - static_cast<double>(below);
        return below + 1 < values.size() ? values[below] * (1.0 - part) + values[below + 1] * part
                                         : values[below];
    };
    return {at(0.25), at(0.5), at(0.75)};
}

// A ratio of two spreads: the median's and the least and most that the quartiles allow.
Spread Ratio(const Spread& over, const Spread& under)
{
    if (under.low <= 0.0 || under.median <= 0.0 || under.high <= 0.0)
        return {};
    return {over.low / under.high, over.median / under.median, over.high / under.low};
}

// What N log N grows by over the decade up to n; below 100, what it grows by up to 100 (a decade
// from 1 would have no limit).
double NLogNGrowth(double n)
{
    n = std::max(n, 100.0);
    return 10.0 * std::log(n) / std::log(n / 10.0);
}

struct Measured
{
    std::uint32_t sizes[3] = {};
    // The sizes measured: fewer than 3 when a size was not run (kFarPastTheLimit).
    int reached = 3;
    Spread times[3];
    Spread floors[3];
};

Measured MeasureFigure(const Figure& figure, std::uint32_t largest)
{
    Measured m;
    for (int s = 0; s < 3; ++s)
    {
        const double size = static_cast<double>(largest) /
                            (s == 0   ? 100.0
                             : s == 1 ? 10.0
                                      : 1.0) *
                            figure.scale;
        m.sizes[s] = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(size)));
    }
    // The floor where a goal asks for it: at the two larger sizes for a growth held against the
    // floor's own, else at the largest.
    const auto withFloor = [&](int s)
    {
        return figure.floor && ((figure.growthOfFloor && s >= 1) || s == 2);
    };
    // One untimed run of each size, smallest first, to grow the heap; a size after a decade
    // that grew far past its limit is left out when it would take too long.
    double once[3] = {};
    for (int s = 0; s < 3; ++s)
    {
        if (s >= 2 && once[s - 2] > 0.0)
        {
            const auto farPast = [&]
            {
                const double growth = once[s - 1] / once[s - 2];
                return growth > kFarPastTheLimit * NLogNGrowth(m.sizes[s - 1]) &&
                       once[s - 1] * growth > kLongestRun;
            };
            // A single run can be slow for reasons of its own (fresh pages, a burst of load on a
            // busy machine): the size before is run again, its fastest run counting, before the
            // larger one is left out.
            for (int again = 0; again < kRunsBeforeLeavingOut && farPast(); ++again)
                once[s - 1] = std::min(once[s - 1], figure.run(m.sizes[s - 1]));
            if (farPast())
            {
                m.reached = s;
                break;
            }
        }
        once[s] = figure.run(m.sizes[s]);
        if (withFloor(s))
            figure.floor(m.sizes[s]);
    }
    std::vector<double> times[3];
    std::vector<double> floors[3];
    const Stopwatch spent;
    for (int rounds = 1;; ++rounds)
    {
        for (int s = 0; s < m.reached; ++s)
        {
            times[s].push_back(Sample(figure.run, m.sizes[s]));
            if (withFloor(s))
                floors[s].push_back(Sample(figure.floor, m.sizes[s]));
        }
        const double seconds = spent.Seconds();
        if ((rounds >= kFewestRounds && seconds >= kRoundsTime) ||
            (rounds >= kLeastRounds && seconds >= kLongRounds) || seconds >= kLongestRounds ||
            rounds >= kMostRounds)
            break;
    }
    for (int s = 0; s < m.reached; ++s)
    {
        m.times[s] = Quartiles(times[s]);
        m.floors[s] = Quartiles(floors[s]);
    }
    return m;
}

std::string Time(double seconds)
{
    char text[32];
    if (seconds < 1e-3)
        std::snprintf(text, sizeof text, "%7.1f us", seconds * 1e6);
    else if (seconds < 1.0)
        std::snprintf(text, sizeof text, "%7.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%7.2f s ", seconds);
    return text;
}

// A goal's verdict from a spread held against its limit: missed only when even the spread's
// most favourable end is past the limit; met within the spread when its median or its other end
// is past it.
enum class Verdict
{
    kMet,
    kMetWithinSpread,
    kMissed
};

Verdict Judge(const Spread& value, double limit)
{
    if (value.low > limit)
        return Verdict::kMissed;
    return value.median > limit || value.high > limit ? Verdict::kMetWithinSpread : Verdict::kMet;
}

Verdict Worse(Verdict a, Verdict b)
{
    return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}
// The figure's name contains one of the comma-separated texts.
bool Chosen(const std::string& name, const std::string& texts)
{
    std::size_t from = 0;
    for (;;)
    {
        const std::size_t comma = texts.find(',', from);
        const std::string text =
            texts.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (!text.empty() && name.find(text) != std::string::npos)
            return true;
        if (comma == std::string::npos)
            return false;
        from = comma + 1;
    }
}
} // namespace

int main(int argc, char** argv)
{
    std::uint32_t largest = 100000;
    std::string only;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--max") == 0 && i + 1 < argc)
            largest = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else
        {
            std::fprintf(stderr, "usage: ListScaleBench [--max <n>] [--only <text>[,<text>...]]\n");
            return 2;
        }
    }
    if (largest < 100)
    {
        std::fprintf(stderr, "ListScaleBench: --max is at least 100\n");
        return 2;
    }
    // Freed memory stays with the process for the next run (see the top of the file).
    BenchSystem::KeepFreedMemory();
    Host host;
    if (!host.loaded)
    {
        std::fprintf(stderr, "ListScaleBench: the demos' descriptor does not load from %s\n",
                     CONTROL_DEMO_FOLDER);
        return 1;
    }
    gHost = &host;
    std::printf("  load average: %s\n", LoadAverage().c_str());
    std::printf("  %-44s %10s %10s %10s  %7s %7s  %s\n", "figure", "n/100", "n/10", "n", "x/dec", "x/dec",
                "goal at n");
    bool met = true;
    for (const Figure& figure : Figures())
    {
        if (!only.empty() && !Chosen(figure.name, only))
            continue;
        const Measured m = MeasureFigure(figure, largest);
        // Both decades are printed; the growth is judged over the last one alone (see the top of
        // the file).
        Spread growth[2];
        for (int d = 0; d + 1 < m.reached; ++d)
            growth[d] = Ratio(m.times[d + 1], m.times[d]);
        const double nLogN = NLogNGrowth(m.sizes[2]);
        double limit = nLogN * kCacheAllowance;
        char text[240];
        std::snprintf(text, sizeof text, "growth to n <= %.1fx (N log N's %.1fx times %.1f)", limit, nLogN,
                      kCacheAllowance);
        std::string goal = text;
        if (figure.floor && figure.growthOfFloor && m.reached == 3)
        {
            const double floorGrowth = Ratio(m.floors[2], m.floors[1]).median;
            limit = std::max(limit, floorGrowth * kFloorGrowthNoise);
            std::snprintf(text, sizeof text,
                          "growth to n <= %.1fx (the larger of N log N's %.1fx times %.1f and %.2f times "
                          "std::sort's own, %.1fx)",
                          limit, nLogN, kCacheAllowance, kFloorGrowthNoise, floorGrowth);
            goal = text;
        }
        Verdict verdict = Verdict::kMet;
        if (m.reached == 3)
            verdict = Judge(growth[1], limit);
        if (m.reached < 3)
        {
            verdict = Verdict::kMissed;
            goal += "; n not run (the decade before grew far past its limit)";
        }
        else
        {
            if (figure.floor)
            {
                const Spread ratio = Ratio(m.times[2], m.floors[2]);
                if (figure.floorLimit > 0.0)
                {
                    std::snprintf(text, sizeof text, ", %.2fx its floor (%s; goal <= %.0fx)", ratio.median,
                                  Time(m.floors[2].median).c_str(), figure.floorLimit);
                    verdict = Worse(verdict, Judge(ratio, figure.floorLimit));
                }
                else
                {
                    std::snprintf(text, sizeof text, ", %.2fx its floor (%s)", ratio.median,
                                  Time(m.floors[2].median).c_str());
                }
                goal += text;
            }
            if (figure.secondsLimit > 0.0)
            {
                std::snprintf(text, sizeof text, ", under %s", Time(figure.secondsLimit).c_str());
                goal += text;
                verdict = Worse(verdict, Judge(m.times[2], figure.secondsLimit));
            }
        }
        const auto column = [&](int s)
        {
            return s < m.reached ? Time(m.times[s].median) : std::string("         -");
        };
        const auto growthColumn = [&](int d)
        {
            char number[16];
            if (d + 1 < m.reached)
                std::snprintf(number, sizeof number, "%7.1f", growth[d].median);
            else
                std::snprintf(number, sizeof number, "%7s", "-");
            return std::string(number);
        };
        const char* said = verdict == Verdict::kMissed            ? "  NOT MET"
                           : verdict == Verdict::kMetWithinSpread ? "  (met within the spread)"
                                                                  : "";
        // A control is quadratic on purpose: the judge must find it out, or it finds nothing.
        if (figure.control)
            said = verdict == Verdict::kMissed ? "  NOT MET, as the control must be"
                                               : "  MET: THE JUDGE LETS A QUADRATIC PATH THROUGH";
        std::printf("  %-44s %10s %10s %10s  %s %s  %s%s\n", figure.name, column(0).c_str(),
                    column(1).c_str(), column(2).c_str(), growthColumn(0).c_str(), growthColumn(1).c_str(),
                    goal.c_str(), said);
        std::fflush(stdout);
        met = met && (figure.control ? verdict == Verdict::kMissed : verdict != Verdict::kMissed);
    }
    std::printf("  load average: %s\n", LoadAverage().c_str());
    gHost = nullptr;
    return met ? 0 : 1;
}

// Menu descriptors: the parent links and their self references (a whole tree freed by its last
// outside release, items taken out or moved keeping every count right), sharing against deep
// clones, item queries and insertions, and menus built from string-table entries.
#include "SkinModel/LMenuDescriptor.h"
#include "Notification/NotificationNames.h"
#include "Utilities/Storage/Array.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using NV::LMenuDescriptor;
using NV::LMenuItemDescriptor;
using NV::MakeRC;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

// The std::string is built from the buffer before the temporary narrow string is destroyed at the
// end of the full expression.
std::string Narrow(const String& text)
{
    return text.ToCharString().GetBuffer();
}

// A menu and an item that count their destructions.
struct CountedMenu : public LMenuDescriptor
{
    // Holds a reference to the caller's counter, which must outlive the menu; each destruction
    // adds one to it.
    explicit CountedMenu(int& destroyed) : mDestroyed(destroyed) {}
    ~CountedMenu() override { ++mDestroyed; }
    int& mDestroyed;
};

struct CountedItem : public LMenuItemDescriptor
{
    // Builds an ordinary enabled, unchecked, non-separator item with command NID_TEST, and counts
    // its destruction the same way as CountedMenu.
    CountedItem(int& destroyed, const wchar_t* label)
        : LMenuItemDescriptor(label, L"NID_TEST", true, false, false), mDestroyed(destroyed)
    {
    }
    ~CountedItem() override { ++mDestroyed; }
    int& mDestroyed;
};

// Makes an enabled, unchecked, non-separator item whose command defaults to NID_TEST.
RCPtr<LMenuItemDescriptor> Item(const wchar_t* label, const wchar_t* command = L"NID_TEST")
{
    return MakeRC<LMenuItemDescriptor>(label, command, true, false, false);
}

// The menu as text: "label(command|extra)" per item, "-" for a separator, a submenu in braces
// after its label. Every item must link back to the menu that holds it, be enabled and not
// checked.
std::string Describe(const LMenuDescriptor& menu)
{
    // An item is itself a menu, so Describe recurses into each submenu. The checks on parent
    // links, enabled and checked therefore cover the whole tree.
    std::string text;
    for (std::uint32_t i = 0; i < menu.GetItemCount(); ++i)
    {
        const LMenuItemDescriptor& item = *menu.GetItem(i);
        EXPECT_EQ(item.GetParentMenu().Get(), &menu) << item.GetLabel();
        EXPECT_TRUE(item.IsEnabled());
        EXPECT_FALSE(item.IsChecked());
        if (i != 0)
            text += " ";
        if (item.IsSeparator())
        {
            // A separator must carry neither a label nor a command.
            EXPECT_TRUE(item.GetLabel().IsEmpty());
            EXPECT_TRUE(item.GetCommand().IsEmpty());
            text += "-";
            continue;
        }
        text += Narrow(item.GetLabel());
        if (item.HasSubmenu())
        {
            // An item that has a submenu must have no command of its own.
            EXPECT_TRUE(item.GetCommand().IsEmpty());
            text += "{" + Describe(item) + "}";
        }
        else
        {
            // The bar is always printed, even when the extra text is empty, so a plain item reads
            // "label(command|)".
            text += "(" + Narrow(item.GetCommand()) + "|" + Narrow(item.GetExtraText()) + ")";
        }
    }
    return text;
}

RCPtr<LMenuDescriptor> BuildMenu(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& rows)
{
    // The rows keep their given order, which the cases rely on to test sorting and duplicate
    // indices.
    NV::Array<NV::Pair<String, String>> entries;
    for (const auto& [key, text] : rows)
        entries.Append({key, text});
    return NV::BuildMenuFromEntries(entries);
}

TEST(LMenuDescriptorTest, LastOutsideReleaseFreesTheWholeTree)
{
    int destroyed = 0;
    RCPtr<LMenuDescriptor> menu(new CountedMenu(destroyed));
    // Each top-level item gets one sub-item, which makes five counted objects: the menu, two items
    // and two sub-items.
    for (const wchar_t* label : {L"File", L"Edit"})
    {
        RCPtr<LMenuItemDescriptor> item(new CountedItem(destroyed, label));
        ASSERT_EQ(item->InsertItem(0, RCPtr<LMenuItemDescriptor>(new CountedItem(destroyed, L"sub"))), 0);
        ASSERT_GE(menu->InsertItem(menu->GetItemCount(), item), 0);
        EXPECT_EQ(item->GetParentMenu(), menu);
        // The loop's own pointer to the item is not a self reference; the single self reference is
        // the sub-item's link back to the item.
        EXPECT_EQ(item->GetSelfRefCount(), 1) << "the sub-item's link";
    }
    EXPECT_EQ(menu->GetSelfRefCount(), 2);
    // The parent links are counted references back to the menu, so the tree forms a cycle of
    // references; the menu must still go when the last reference from outside the tree is dropped.
    EXPECT_EQ(menu->GetRefCount(), 3) << "ours and the two links";

    menu = nullptr;
    // All five destructors ran: the menu and both levels of items.
    EXPECT_EQ(destroyed, 5);
}

TEST(LMenuDescriptorTest, ItemsTakenOutLoseTheirLink)
{
    RCPtr<LMenuDescriptor> menu = MakeRC<LMenuDescriptor>();
    RCPtr<LMenuItemDescriptor> kept = Item(L"kept");
    menu->InsertItem(0, kept);
    menu->InsertNewItem(1, L"other", L"NID_OTHER", true, false);
    ASSERT_EQ(menu->GetSelfRefCount(), 2);

    // ReleaseItems takes every item out at once and clears each item's link, so the menu's count
    // falls back to this test's single reference.
    EXPECT_EQ(menu->ReleaseItems(), 0);
    EXPECT_EQ(menu->GetItemCount(), 0u);
    EXPECT_TRUE(kept->GetParentMenu().IsNull());
    EXPECT_EQ(menu->GetSelfRefCount(), 0);
    EXPECT_EQ(menu->GetRefCount(), 1);
    // The kept item is now held only by this test, so the menu kept no extra reference to it.
    EXPECT_EQ(kept->GetRefCount(), 1);

    // The same when the menu's own last release takes it apart.
    int destroyed = 0;
    RCPtr<LMenuDescriptor> counted(new CountedMenu(destroyed));
    counted->InsertItem(0, kept);
    // Dropping the only outside reference destroys the menu, and the item it held is unlinked
    // instead of being left pointing at a freed menu.
    counted = nullptr;
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(kept->GetParentMenu().IsNull());
    EXPECT_EQ(kept->GetRefCount(), 1);
}

TEST(LMenuDescriptorTest, MovingAnItemMovesTheSelfReference)
{
    int destroyed = 0;
    RCPtr<LMenuDescriptor> first(new CountedMenu(destroyed));
    RCPtr<LMenuDescriptor> second(new CountedMenu(destroyed));
    RCPtr<LMenuItemDescriptor> item = Item(L"moved");
    first->InsertItem(0, item);
    // Inserting the item into a second menu relinks it; the first menu loses its self reference,
    // so its count is back to this test's single reference.
    second->InsertItem(0, item);
    EXPECT_EQ(item->GetParentMenu(), second);
    EXPECT_EQ(first->GetSelfRefCount(), 0);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(first->GetItemCount(), 1u) << "losing a link is not the last release of the menu";
    EXPECT_EQ(second->GetSelfRefCount(), 1);

    // The first menu still lists the item; taking itself apart must leave the second's link.
    first = nullptr;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(item->GetParentMenu(), second);
    EXPECT_EQ(second->GetSelfRefCount(), 1);

    // SetParentMenu with null drops the link and, with it, the second menu's self reference, so
    // releasing this test's pointer then frees the second menu.
    LMenuDescriptor::SetParentMenu(*item, nullptr);
    EXPECT_EQ(second->GetSelfRefCount(), 0);
    EXPECT_EQ(second->GetRefCount(), 1);
    second = nullptr;
    EXPECT_EQ(destroyed, 2);
}

TEST(LMenuDescriptorTest, PointersShareWhileClonesAreIndependent)
{
    RCPtr<LMenuDescriptor> menu = MakeRC<LMenuDescriptor>();
    // The alias is a second pointer to the same object, so items inserted through menu are seen
    // through it as well.
    const RCPtr<LMenuDescriptor> alias = menu;
    menu->InsertNewItem(0, L"Open", L"NID_OPEN", true, true);
    RCPtr<LMenuItemDescriptor> recent = Item(L"Recent", L"");
    recent->SetHotKeyText(L"Ctrl+R");
    recent->SetExtraText(L"files used lately");
    recent->InsertNewItem(0, L"a.vbin", L"NID_OPEN_RECENT", false, false);
    menu->InsertItem(1, recent);
    menu->InsertSeparator(2);
    ASSERT_EQ(alias->GetItemCount(), 3u) << "a copied pointer shows the same menu";
    // Menus refuse the copy-on-write copy by throwing; CloneMenu is the way to get an independent
    // menu.
    EXPECT_THROW(menu->CreateCopy(), std::logic_error) << "no copy-on-write copies of menus";

    // CloneMenu copies every item and submenu deeply. The clone belongs to no menu, and each
    // copied item links back to its new holder, carrying its flags, hot key and extra text with
    // it.
    const RCPtr<LMenuDescriptor> clone = menu->CloneMenu();
    EXPECT_TRUE(clone->GetParentMenu().IsNull());
    ASSERT_EQ(clone->GetItemCount(), 3u);
    const LMenuItemDescriptor& open = *clone->GetItem(0);
    EXPECT_TRUE(open.IsEnabled());
    EXPECT_TRUE(open.IsChecked());
    EXPECT_EQ(open.GetCommand(), "NID_OPEN");
    const RCPtr<LMenuItemDescriptor>& recentCopy = clone->GetItem(1);
    EXPECT_NE(recentCopy.Get(), recent.Get());
    EXPECT_EQ(recentCopy->GetParentMenu(), clone);
    EXPECT_EQ(recentCopy->GetHotKeyText(), "Ctrl+R");
    EXPECT_EQ(recentCopy->GetExtraText(), "files used lately");
    ASSERT_EQ(recentCopy->GetItemCount(), 1u);
    EXPECT_NE(recentCopy->GetItem(0).Get(), recent->GetItem(0).Get());
    EXPECT_EQ(recentCopy->GetItem(0)->GetParentMenu(), recentCopy);
    EXPECT_FALSE(recentCopy->GetItem(0)->IsEnabled());
    EXPECT_TRUE(clone->GetItem(2)->IsSeparator());
    // There are three self references, because each of the three items, the separator included,
    // links back to the clone.
    EXPECT_EQ(clone->GetSelfRefCount(), 3);

    // Changes made through the clone leave the original's items unchanged, at both levels.
    clone->GetItem(0)->SetLabel(L"changed");
    recentCopy->GetItem(0)->SetChecked(true);
    EXPECT_EQ(menu->GetItem(0)->GetLabel(), "Open");
    EXPECT_FALSE(recent->GetItem(0)->IsChecked());

    // CloneItem copies one item together with its submenu; the copy has no parent yet, but its own
    // sub-item links back to it.
    const RCPtr<LMenuItemDescriptor> itemClone = recent->CloneItem();
    EXPECT_TRUE(itemClone->GetParentMenu().IsNull()) << "a cloned item belongs to no menu yet";
    EXPECT_EQ(itemClone->GetItem(0)->GetParentMenu(), itemClone);
}

TEST(LMenuDescriptorTest, ItemInfoAndInsertions)
{
    RCPtr<LMenuDescriptor> menu = MakeRC<LMenuDescriptor>();
    // InsertNewItem returns the index it used. Inserting "a" at 0 pushes "b" to index 1, and the
    // separator then goes in at the end, index 2.
    EXPECT_EQ(menu->InsertNewItem(0, L"b", L"NID_B", false, true), 0);
    EXPECT_EQ(menu->InsertNewItem(0, L"a", L"NID_A", true, false), 0);
    EXPECT_EQ(menu->InsertSeparator(2), 2);

    NV::MenuItemState state;
    EXPECT_EQ(menu->GetItemInfo(1, state), S_OK);
    EXPECT_FALSE(state.enabled);
    EXPECT_TRUE(state.checked);
    EXPECT_EQ(state.label, "b");
    EXPECT_EQ(menu->GetItemInfo(0, state), S_OK);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.label, "a");

    state = {true, true, L"stale"};
    // An index past the end is refused, and the state is reset to disabled, unchecked and no label
    // rather than keeping its stale values.
    EXPECT_EQ(menu->GetItemInfo(3, state), E_INVALIDARG);
    EXPECT_FALSE(state.enabled);
    EXPECT_FALSE(state.checked);
    EXPECT_TRUE(state.label.IsEmpty());

    // Refused insertions link nothing.
    const RCPtr<LMenuItemDescriptor> item = Item(L"late");
    // With three items, index 5 is past the end and is refused, leaving the item unlinked; index
    // 3, one past the last item, appends.
    EXPECT_EQ(menu->InsertItem(5, item), E_INVALIDARG);
    EXPECT_TRUE(item->GetParentMenu().IsNull());
    EXPECT_EQ(menu->InsertItem(0, RCPtr<LMenuItemDescriptor>()), E_INVALIDARG);
    menu->InsertItem(3, item);
    const RCPtr<LMenuItemDescriptor> inner = Item(L"inner");
    item->InsertItem(0, inner);
    // Putting an item inside itself, or inside its own submenu, would make a cycle of items and is
    // refused; the self-reference counts below show the refusals linked nothing.
    EXPECT_EQ(item->InsertItem(0, item), E_INVALIDARG) << "an item inside itself";
    EXPECT_EQ(inner->InsertItem(0, item), E_INVALIDARG) << "an item inside its own submenu";
    // Four items link back to menu, and only inner links back to item.
    EXPECT_EQ(menu->GetSelfRefCount(), 4);
    EXPECT_EQ(item->GetSelfRefCount(), 1);
    std::string labels;
    for (std::uint32_t i = 0; i < menu->GetItemCount(); ++i)
        labels += Narrow(menu->GetItem(i)->GetLabel()) + ",";
    // The separator shows as an empty label between b and late.
    EXPECT_EQ(labels, "a,b,,late,");
}

TEST(LMenuDescriptorTest, ItemsAsTheirMakersBuildThem)
{
    struct Row
    {
        const wchar_t* label;
        const wchar_t* command;
        bool enabled;
        bool checked;
        bool separator;
    };
    const Row rows[] = {
        {L"Rename Part...", NV::NID_RENAME_COMPONENT, true, false, false},
        {L"Cut", NV::NID_EDIT_CUT_REQ, true, false, false},
        {L"Copy", NV::NID_EDIT_COPY_REQ, true, false, false},
        {L"Paste", NV::NID_EDIT_PASTE_REQ, true, false, false},
        {L"Delete", NV::NID_EDIT_DELETE_REQ, true, false, false},
        {L"", L"", true, false, true},
    };
    for (const Row& row : rows)
    {
        // The item is built on the stack, outside any menu, straight from its constructor
        // arguments.
        const LMenuItemDescriptor item(row.label, String(row.command), row.enabled, row.checked,
                                       row.separator);
        EXPECT_EQ(item.ToString(), String(row.label)) << "an item's text is its label";
        EXPECT_EQ(item.GetCommand(), String(row.command));
        EXPECT_EQ(item.IsEnabled(), row.enabled);
        EXPECT_EQ(item.IsChecked(), row.checked);
        EXPECT_EQ(item.IsSeparator(), row.separator);
        EXPECT_TRUE(item.GetHotKeyText().IsEmpty());
        EXPECT_TRUE(item.GetExtraText().IsEmpty());
        EXPECT_FALSE(item.HasSubmenu());
        EXPECT_TRUE(item.GetParentMenu().IsNull());
    }
    const RCPtr<LMenuDescriptor> menu = MakeRC<LMenuDescriptor>();
    // A plain menu has no ToString of its own, so it answers the base class's default text.
    EXPECT_TRUE(
        menu->ToString().StartsWith(L"LRefCountedObject::ToString() not overridden. Returning TypeName: "))
        << menu->ToString();
    // GetItem throws out_of_range for an index past the end, which on an empty menu includes index
    // 0.
    EXPECT_THROW(menu->GetItem(0), std::out_of_range);
}

TEST(LMenuDescriptorTest, MenusFromEntries)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> entries;
        const char* expected;
    };
    // Keys are "index.command" at the top level and "name.index.command" inside the submenu called
    // name. A value "label|extra" splits at its first bar, and the command "-" makes a separator.
    // A command that names a set of submenu keys becomes a submenu labelled by its text. Indices
    // are read as numbers, must start at 0 and run without gaps, and the first of two equal
    // indices wins.
    const Case cases[] = {
        {"items, a separator and a submenu",
         {{L"0.A", L"Open|Ctrl+O"}, {L"1.-", L""}, {L"2.File", L"File"}, {L"File.0.B", L"Close"}},
         "Open(A|Ctrl+O) - File{Close(B|)}"},
        {"a gap ends the menu", {{L"0.A", L"a"}, {L"2.C", L"c"}}, "a(A|)"},
        {"indices in number order, not key order",
         {{L"0.C0", L"0"},
          {L"1.C1", L"1"},
          {L"10.C10", L"10"},
          {L"2.C2", L"2"},
          {L"3.C3", L"3"},
          {L"4.C4", L"4"},
          {L"5.C5", L"5"},
          {L"6.C6", L"6"},
          {L"7.C7", L"7"},
          {L"8.C8", L"8"},
          {L"9.C9", L"9"}},
         "0(C0|) 1(C1|) 2(C2|) 3(C3|) 4(C4|) 5(C5|) 6(C6|) 7(C7|) 8(C8|) 9(C9|) 10(C10|)"},
        {"submenu entries sorted too",
         {{L"0.S", L"S"}, {L"S.1.Y", L"y"}, {L"S.0.X", L"x"}},
         "S{x(X|) y(Y|)}"},
        {"the first of two equal indices", {{L"0.A", L"a"}, {L"0.B", L"b"}, {L"1.C", L"c"}}, "a(A|) c(C|)"},
        {"only the first bar splits", {{L"0.A", L"a|b|c"}, {L"1.B", L"plain"}}, "a(A|b|c) plain(B|)"},
        {"keys without a usable dot or first part",
         {{L"0", L"none"}, {L"0.", L"trailing"}, {L".0.A", L"empty first"}, {L"0.A..", L"a"}},
         "a(A|)"},
        {"empty parts",
         {{L"0..X", L"top"}, {L"1.File", L"File"}, {L"File..X", L"inner"}},
         "top(|) File{inner(X|)}"},
        {"a submenu keeps its extra text", {{L"0.S", L"S|more"}, {L"S.0.A", L"a"}}, "S{a(A|)}"},
        {"a submenu that names itself stays a command",
         {{L"0.Loop", L"Loop"}, {L"Loop.0.Loop", L"again"}},
         "Loop{again(Loop|)}"},
        {"unused submenus and no top level", {{L"S.0.A", L"a"}}, ""},
        {"nothing", {}, ""},
    };
    for (const Case& c : cases)
    {
        // SCOPED_TRACE adds the case name to every failure inside Describe, whose checks run at
        // any depth of the tree.
        SCOPED_TRACE(c.name);
        const RCPtr<LMenuDescriptor> menu = BuildMenu(c.entries);
        // Even with no usable entries, the builder answers an empty menu and not null.
        ASSERT_FALSE(menu.IsNull());
        EXPECT_TRUE(menu->GetParentMenu().IsNull());
        EXPECT_EQ(Describe(*menu), c.expected);
    }

    const RCPtr<LMenuDescriptor> menu = BuildMenu({{L"0.S", L"S|more"}, {L"S.0.A", L"a"}});
    // Describe does not print a submenu's extra text, so the "more" kept on S is checked here
    // instead.
    EXPECT_EQ(menu->GetItem(0)->GetExtraText(), "more");
}

TEST(LMenuDescriptorTest, BuiltMenusAreFreedByTheirLastRelease)
{
    RCPtr<LMenuDescriptor> menu =
        BuildMenu({{L"0.A", L"Open"}, {L"1.File", L"File"}, {L"File.0.Sub", L"Sub"}, {L"Sub.0.B", L"deep"}});
    // deep sits three levels down: the menu, File, Sub, then the item for command B.
    const RCPtr<LMenuItemDescriptor> deep = menu->GetItem(1)->GetItem(0)->GetItem(0);
    menu = nullptr;
    // Releasing the built menu frees all three levels and clears deep's link, leaving only this
    // test's reference to it.
    EXPECT_TRUE(deep->GetParentMenu().IsNull());
    EXPECT_EQ(deep->GetRefCount(), 1) << "only our reference is left";
}
} // namespace

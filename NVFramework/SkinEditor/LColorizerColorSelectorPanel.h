#pragma once
// LColorizerColorSelectorPanel: the editor panel of one ARGB colour, edited in four linked ways:
// a drop-down of the named colours, each with a swatch of its colour; eight hexadecimal digits
// AARRGGBB; and red, green, blue and alpha up-downs from 0 to 255. A change made in one of them
// is written into the others and reported as "NID_VALUE_CHANGE"; the owner reads the colour back
// with GetColor. The panel keeps no colour of its own: the up-downs hold it.
//
// The named colours are one list for the process, made by the first panel that finds it empty:
// each colour becomes a named solid colorizer of the colorizer registry (an unnamed one of that
// colour takes the name), a swatch bitmap of it and a list item that shows the swatch's text, the
// colorizer's name. Every later panel hands the same items to its drop-down. Each panel holds the
// list while it lives, and the last one to go empties it, so that the next panel builds it anew.
//
// Children: "comboBoxColor" (a checked combo box), "hexPanel" with "textBox", and "rgbPanel"
// with "numericUpDownR", "numericUpDownG", "numericUpDownB" and "numericUpDownA".
//
// User-interface thread only; the list and the registry take no lock.
#include "Controls/LPanel.h"
#include "SkinEditor/LEditorControl.h"
#include "Utilities/Graphics/LColor.h"
#include "Utilities/Storage/LRCPtrArray.h"

#include <cstdint>

namespace NV
{
class LBitmap;
class LCheckedComboBox;
class LColorizer;
class LNumericUpDown;
class LTextBox;

class LColorizerColorSelectorPanel : public LEditorControl<LPanel, LColorizerColorSelectorPanel>
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.ControlEditorDialog.ColorSelectorPanel";
    // The characters the hexadecimal box takes, and how many.
    static constexpr const wchar_t* kHexCharacters = L"0123456789ABCDEF";
    static constexpr std::int32_t kHexLength = 8;
    // The swatch size of the list when the drop-down's check box cannot be measured.
    static constexpr std::int32_t kDefaultSwatchSize = 16;

    using NamedColorList = LRCPtrArray<LTaggableObject, 1, 0>;

    LColorizerColorSelectorPanel(const ControlRCPtr& parent, const String& name);
    ~LColorizerColorSelectorPanel() override;

    // The colour of the up-downs: each value truncated toward zero to its low byte. 0.
    NVRESULT GetColor(LColor& colour);
    // Writes the colour into every editor without reporting it: the up-downs get each channel
    // times 255 unrounded, the box its packed word as "%08X", and the drop-down the first named
    // colour whose colorizer is the registry's unnamed choice for the colour (the one whose name
    // sorts first), or no selection, no text and a swatch of the colour's own.
    void SetColor(const LColor& colour);

    // The handler of every editor's change: the new colour from the sender (the named colour
    // picked, keeping the alpha up-down's byte unless it is 0; the hexadecimal text over
    // transparent black; else the up-downs), written everywhere and reported once. 1.
    NVRESULT OnValueChange(const NotificationDistributorRCPtr& sender,
                           const ConstNotificationRCPtr& notification);

    // The process's named-colour list (empty until a panel builds it).
    static const RCPtr<NamedColorList>& GetNamedColorList();
    // Fills the list, when it is empty, with one item per named colour whose swatch has the size.
    // A side of 0 or less raises "Runtime Error" and leaves the list empty.
    static void BuildNamedColorList(const SizeT<std::int32_t>& swatchSize);
    // A swatch of the colorizer's colour, of that size: "Runtime Error" for a side of 0 or less.
    static RCPtr<LBitmap> MakeSwatch(const ConstRCPtr<LColorizer>& colorizer,
                                     const SizeT<std::int32_t>& size);
    // The swatch of an item of the list (none for another kind of item) and its colorizer.
    static ConstRCPtr<LBitmap> GetSwatch(const ConstRCPtr<LTaggableObject>& item);
    static ConstRCPtr<LColorizer> GetSwatchColorizer(const ConstRCPtr<LTaggableObject>& item);

    // The children the panel finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    // The swatch size SetColor gives the drop-down: the current look's, else the drop-down's own
    // size, rounded.
    SizeT<std::int32_t> GetComboSwatchSize() const;
    // The alpha up-down's value as its low byte.
    static std::uint32_t ReadByte(const RCPtr<LNumericUpDown>& upDown);

    RCPtr<LCheckedComboBox> mComboBoxColor;
    RCPtr<LTextBox> mTextBox;
    ControlRCPtr mHexPanel;
    ControlRCPtr mRgbPanel;
    RCPtr<LNumericUpDown> mNumericUpDownR;
    RCPtr<LNumericUpDown> mNumericUpDownG;
    RCPtr<LNumericUpDown> mNumericUpDownB;
    RCPtr<LNumericUpDown> mNumericUpDownA;
    // The named-colour list this panel's drop-down shows, held so that it lives as long as one
    // panel shows its items.
    RCPtr<NamedColorList> mNamedColors;
    bool mUpdating = false;
};
} // namespace NV

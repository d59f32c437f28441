#pragma once
// LPartEditPanel: the editor panel of one visual part: its name, whether it draws a rectangle of
// an image file and which one, its size, how it is resized, and its colorizer with the alpha
// modulation (an embedded colorizer panel).
//
// The panel keeps no part: RefreshPart shows one without reporting, GetPart makes one from the
// controls through the part registry (a registered part of equal content, else a new one named
// "*" and its content) and shows the resulting name. Every change the user makes is reported once
// as "NID_VALUE_CHANGE".
//
// The name box offers the named parts; choosing one shows it. Its context menu "Rename Part..."
// renames the shown part in the registry in place, through the rename dialog; the part keeps its
// identity, so nothing is reported. The box holds the panel as the receiver of its menu, a
// reference the panel books as one it holds on itself and gives up at its last release.
//
// Image rectangles are kept inside the image: the X and Y boxes run to the image's last pixel and
// the width and height boxes to its right and bottom edge from there, while those four boxes'
// own reports are switched off. A newly chosen image is taken whole. An image that cannot be
// loaded leaves the boxes as they are.
//
// Sections open and close along the vertical axis: the name row's toggle opens the image,
// size, resize and mask sections (the image and mask editors only while their buttons are on) and
// the colorizer panel; a shown part starts closed. Without an image the colorizer cannot be
// switched off; switching the image on switches the colorizer off.
//
// User-interface thread only, as all of the editor.
#include "Controls/LPanel.h"
#include "SkinEditor/LEditorControl.h"
#include "SkinModel/LVisualPartDescriptor.h"

#include <cstdint>

namespace NV
{
class LButton;
class LColorizerEditPanel;
class LComboBox;
class LNumericUpDown;

class LPartEditPanel : public LEditorControl<LPanel, LPartEditPanel>
{
public:
    using Names = LVisualPartDescriptor::Names;
    static constexpr const wchar_t* kClassName = L"Framework.PartPanel";
    // The vertical axis, along which the sections open and close.
    static constexpr std::int32_t kAxis = 1;
    static constexpr double kLimit = 9999;

    static constexpr const wchar_t* kRenameItemText = L"Rename Part...";
    static constexpr const wchar_t* kRenameCommand = L"NID_RENAME_COMPONENT";
    static constexpr const wchar_t* kRenameKind = L"Visual Part";

    // The part an empty reference shows: 16 by 16, tiled, opaque black.
    static constexpr std::int32_t kDefaultSize = 16;

    LPartEditPanel(const ControlRCPtr& parent, const String& name);
    ~LPartEditPanel() override;

    // The name box's menu receiver (this panel) is let go before the control's own last release.
    NVRESULT ReleaseSelfReferences() override;

    // Shows the part (none: the default part) without reporting and leaves the sections closed. 0.
    NVRESULT RefreshPart(const ConstRCPtr<LVisualPartDescriptor>& part);
    // The part the controls describe, found or registered, and its name shown in the name box. 0.
    NVRESULT GetPart(ConstRCPtr<LVisualPartDescriptor>& part);
    // Closes everything, the header and name row included; or opens the header and name row and
    // the sections as the toggle says. 0.
    NVRESULT SetCollapsed(bool collapsed);
    // Opens or closes the sections below the name row.
    void SetExpanded(bool expanded);
    // The ranges of the four boxes for the shown image (or none), the values clamped into them.
    void ApplyImageLimits();

    // --- Handlers -----------------------------------------------------------------------------
    // The toggle: the sections follow it. 1.
    NVRESULT OnExpandCollapse(const NotificationDistributorRCPtr& sender,
                              const ConstNotificationRCPtr& notification);
    // Every field's change: see the source. One "NID_VALUE_CHANGE" unless loading. 1.
    NVRESULT OnChildValueChange(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);
    // "Rename Part..." chosen in the name box's menu. 0.
    NVRESULT OnRenameComponent(const NotificationDistributorRCPtr& sender,
                               const ConstNotificationRCPtr& notification);

    const RCPtr<LComboBox>& GetNameBox() const { return mComboTextBoxPartName; }

    // The children the panel finds below itself, each with the member that keeps it.
    static EditorControl::ChildTable GetChildTable();

protected:
    NVRESULT InitializeEditor() override;

private:
    bool UsesImage() const;
    // The path of the image the image box names, or empty while the image button is off.
    String ImagePath() const;
    void FillNames();
    void SelectName(const String& name);

    RCPtr<LPanel> mPanelHeader;
    RCPtr<LPanel> mPanelNameCollapseButton;
    RCPtr<LButton> mButtonExpandCollapse;
    RCPtr<LComboBox> mComboTextBoxPartName;
    RCPtr<LPanel> mPanelPartEditor;
    RCPtr<LPanel> mPanelAlphaMaskSettingsHeader;
    RCPtr<LPanel> mPanelAlphaMaskSetingsEditor;
    RCPtr<LButton> mButtonUsesAlphaMask;
    RCPtr<LColorizerEditPanel> mColorizorPanel;
    RCPtr<LPanel> mPaneImageSettingsHeader;
    RCPtr<LPanel> mPanelImageSettingsEditor;
    RCPtr<LButton> mButtonUsesImageFile;
    RCPtr<LNumericUpDown> mNumericUpDownX;
    RCPtr<LNumericUpDown> mNumericUpDownY;
    RCPtr<LPanel> mPanelPartSize;
    RCPtr<LNumericUpDown> mNumericUpDownWidth;
    RCPtr<LNumericUpDown> mNumericUpDownHeight;
    RCPtr<LPanel> mPanelResizeType;
    RCPtr<LComboBox> mComboBoxResizeType;
    RCPtr<LComboBox> mComboBoxImageFile;
    // The name box holds this panel as its menu receiver (booked as a self reference).
    bool mIsMenuReceiver = false;
    // A field's change is being handled: what the handler does to the colorizer panel is not
    // a change of its own.
    bool mInChange = false;
};
} // namespace NV

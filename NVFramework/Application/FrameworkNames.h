#pragma once
// The framework's names of folders, file extensions, generated files, its editor skin and its
// cursors, one constant each, so that one text serves the skin storage, the editor's generators,
// the factory, the cursor service and the controls alike. They are built before the program's
// entry runs, those made of others after them, and are not to be used by other globals' own
// construction.
//
// Folder names join with "/", the path separator here.
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
using FrameworkName = StringT<wchar_t, char>;

// --- Storage, file and folder names ---------------------------------------------------------------
extern const FrameworkName kAppSkinExtensionWord;           // "appskin"
extern const FrameworkName kAppSkinExtension;               // ".appskin"
extern const FrameworkName kDescriptorExtensionWord;        // "dsc"
extern const FrameworkName kDescriptorExtension;            // ".dsc"
extern const FrameworkName kApplicationDescriptorName;      // "Application.dsc"
extern const FrameworkName kImagesFolder;                   // "Images"
extern const FrameworkName kAppSkinsFolder;                 // "AppSkins"
extern const FrameworkName kClassListFile;                  // "Application.classes"
extern const FrameworkName kRegistrationSourceFile;         // "ControlClassRegistrations.h"
extern const FrameworkName kGeneratedCodeFolder;            // "GeneratedCode"
extern const FrameworkName kLookExtensionWord;              // "lkd"
extern const FrameworkName kLookExtension;                  // ".lkd"
extern const FrameworkName kNonClientListExtensionWord;     // "ncl"
extern const FrameworkName kNonClientListExtension;         // ".ncl"
extern const FrameworkName kSharedComponentsFolder;         // "SharedComponents"
extern const FrameworkName kSharedImagesFolder;             // "SharedComponents/Images"
extern const FrameworkName kSharedLooksFolder;              // "SharedComponents/Looks"
extern const FrameworkName kSharedNonClientListsFolder;     // "SharedComponents/NonClientLists"
extern const FrameworkName kSharedSkinsFolder;              // "SharedComponents/Skins"
extern const FrameworkName kSharedPartsFolder;              // "SharedComponents/Parts"
extern const FrameworkName kSkeletonSourcesFolder;          // "SkeletonSources"
extern const FrameworkName kSkeletonTemplatesFolder;        // "SharedComponents/SkeletonTemplates"
extern const FrameworkName kHeaderTemplateFile;             // "HeaderTemplate.h"
extern const FrameworkName kSourceTemplateFile;             // "SourceTemplate.cpp"
extern const FrameworkName kAppControlsHeaderFile;          // "AppControls_pch.h"
extern const FrameworkName kEditorSkinName;                 // "Framework.Skinning"
extern const FrameworkName kControlDescriptorExtensionWord; // "skn"
extern const FrameworkName kControlDescriptorExtension;     // ".skn"
extern const FrameworkName kDoubleSeparator;                // "--"
extern const std::int32_t kDoubleSeparatorLength;           // 2
extern const FrameworkName kSingleSeparator;                // "_"
extern const std::int32_t kSingleSeparatorLength;           // 1
extern const FrameworkName kVisualPartExtensionWord;        // "vpt"
extern const FrameworkName kVisualPartExtension;            // ".vpt"
extern const FrameworkName kEmptyText;                      // ""

// --- Cursor names, the keys of the application's cursor service -----------------------------------
extern const FrameworkName kCursorAppStarting;
extern const FrameworkName kCursorArrow;
// The same text as kCursorArrow in an object of its own, the one the control tree uses; the
// cursor service knows both.
extern const FrameworkName kCursorArrowControls;
extern const FrameworkName kCursorCross;
extern const FrameworkName kCursorDropCopy;
extern const FrameworkName kCursorDropMove;
extern const FrameworkName kCursorHand;
extern const FrameworkName kCursorHelp;
extern const FrameworkName kCursorIBeam;
extern const FrameworkName kCursorMag;
extern const FrameworkName kCursorMagMinus;
extern const FrameworkName kCursorMagPlus;
extern const FrameworkName kCursorNoDrop;
extern const FrameworkName kCursorRotate;
extern const FrameworkName kCursorSizeAll;
extern const FrameworkName kCursorSizeNESW;
extern const FrameworkName kCursorSizeNS;
extern const FrameworkName kCursorSizeNWSE;
extern const FrameworkName kCursorSizeWE;
extern const FrameworkName kCursorSplitH;
extern const FrameworkName kCursorSplitV;
extern const FrameworkName kCursorUpArrow;
extern const FrameworkName kCursorWait;
} // namespace NV

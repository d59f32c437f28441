/*
 * Defines the framework's shared name constants as wide strings: folder names, file extensions,
 * generated-file names, separators and cursor keys. Each extension is built as "." plus its bare
 * word, and each shared folder as "SharedComponents" plus a "/" and a sub-folder, so every word is
 * typed only once. All of them are namespace-scope objects with dynamic initialisation, and within
 * this file they are built in the order written here.
 */
#include "Application/FrameworkNames.h"

namespace NV
{
// In this order: each constant made of others comes after them.
const FrameworkName kAppSkinExtensionWord(L"appskin");
// This line reads kAppSkinExtensionWord, which the line above has already built because this
// file's globals initialise from top to bottom. Swapping the two lines would read an object that
// has not been constructed yet.
const FrameworkName kAppSkinExtension = FrameworkName(L".") + kAppSkinExtensionWord;
const FrameworkName kDescriptorExtensionWord(L"dsc");
const FrameworkName kDescriptorExtension = FrameworkName(L".") + kDescriptorExtensionWord;
const FrameworkName kApplicationDescriptorName = FrameworkName(L"Application") + kDescriptorExtension;
const FrameworkName kImagesFolder(L"Images");
const FrameworkName kAppSkinsFolder(L"AppSkins");
const FrameworkName kClassListFile(L"Application.classes");
const FrameworkName kRegistrationSourceFile(L"ControlClassRegistrations.h");
const FrameworkName kGeneratedCodeFolder(L"GeneratedCode");
const FrameworkName kLookExtensionWord(L"lkd");
const FrameworkName kLookExtension = FrameworkName(L".") + kLookExtensionWord;
const FrameworkName kNonClientListExtensionWord(L"ncl");
const FrameworkName kNonClientListExtension = FrameworkName(L".") + kNonClientListExtensionWord;
const FrameworkName kSharedComponentsFolder(L"SharedComponents");
// Three pieces joined in order: "SharedComponents" + "/" + "Images" gives
// "SharedComponents/Images", so a change to kImagesFolder moves this path as well.
const FrameworkName kSharedImagesFolder = kSharedComponentsFolder + FrameworkName(L"/") + kImagesFolder;
const FrameworkName kSharedLooksFolder = kSharedComponentsFolder + FrameworkName(L"/Looks");
const FrameworkName kSharedNonClientListsFolder = kSharedComponentsFolder + FrameworkName(L"/NonClientLists");
const FrameworkName kSharedSkinsFolder = kSharedComponentsFolder + FrameworkName(L"/Skins");
const FrameworkName kSharedPartsFolder = kSharedComponentsFolder + FrameworkName(L"/Parts");
const FrameworkName kSkeletonSourcesFolder(L"SkeletonSources");
const FrameworkName kSkeletonTemplatesFolder = kSharedComponentsFolder + FrameworkName(L"/SkeletonTemplates");
const FrameworkName kHeaderTemplateFile(L"HeaderTemplate.h");
const FrameworkName kSourceTemplateFile(L"SourceTemplate.cpp");
const FrameworkName kAppControlsHeaderFile(L"AppControls_pch.h");
const FrameworkName kEditorSkinName(L"Framework.Skinning");
const FrameworkName kControlDescriptorExtensionWord(L"skn");
// Follows the same pattern as the other extensions: "." + "skn" gives ".skn".
const FrameworkName kControlDescriptorExtension = FrameworkName(L".") + kControlDescriptorExtensionWord;
const FrameworkName kDoubleSeparator(L"--");
// The length is taken from the text rather than written as 2, so it follows kDoubleSeparator if
// that text changes; "--" gives 2 here.
const std::int32_t kDoubleSeparatorLength = static_cast<std::int32_t>(kDoubleSeparator.GetLength());
const FrameworkName kSingleSeparator(L"_");
const std::int32_t kSingleSeparatorLength = static_cast<std::int32_t>(kSingleSeparator.GetLength());
const FrameworkName kVisualPartExtensionWord(L"vpt");
const FrameworkName kVisualPartExtension = FrameworkName(L".") + kVisualPartExtensionWord;
const FrameworkName kEmptyText(L"");

// Each cursor constant holds its key for the cursor service, a "UI_CURSOR_" name. None of them is
// built from another constant, so their order does not matter.
const FrameworkName kCursorAppStarting(L"UI_CURSOR_APP_STARTING");
const FrameworkName kCursorArrow(L"UI_CURSOR_ARROW");
const FrameworkName kCursorArrowControls(L"UI_CURSOR_ARROW");
const FrameworkName kCursorCross(L"UI_CURSOR_CROSS");
const FrameworkName kCursorDropCopy(L"UI_CURSOR_DROP_COPY");
const FrameworkName kCursorDropMove(L"UI_CURSOR_DROP_MOVE");
const FrameworkName kCursorHand(L"UI_CURSOR_HAND");
const FrameworkName kCursorHelp(L"UI_CURSOR_HELP");
const FrameworkName kCursorIBeam(L"UI_CURSOR_IBEAM");
const FrameworkName kCursorMag(L"UI_CURSOR_MAG");
const FrameworkName kCursorMagMinus(L"UI_CURSOR_MAG_MINUS");
const FrameworkName kCursorMagPlus(L"UI_CURSOR_MAG_PLUS");
const FrameworkName kCursorNoDrop(L"UI_CURSOR_NO_DROP");
const FrameworkName kCursorRotate(L"UI_CURSOR_ROTATE");
const FrameworkName kCursorSizeAll(L"UI_CURSOR_SIZE_ALL");
const FrameworkName kCursorSizeNESW(L"UI_CURSOR_SIZE_NESW");
const FrameworkName kCursorSizeNS(L"UI_CURSOR_SIZE_NS");
const FrameworkName kCursorSizeNWSE(L"UI_CURSOR_SIZE_NWSE");
const FrameworkName kCursorSizeWE(L"UI_CURSOR_SIZE_WE");
const FrameworkName kCursorSplitH(L"UI_CURSOR_SPLIT_H");
const FrameworkName kCursorSplitV(L"UI_CURSOR_SPLIT_V");
const FrameworkName kCursorUpArrow(L"UI_CURSOR_UP_ARROW");
const FrameworkName kCursorWait(L"UI_CURSOR_WAIT");
} // namespace NV

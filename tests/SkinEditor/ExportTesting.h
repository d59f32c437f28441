/*
 * Gives each test its own skin root under a temporary folder and an application descriptor built
 * in code, with files read and written byte for byte and compared against golden files.
 * ExportFixture points the skin root folder and the descriptor getter at its own root and at a
 * function-local static descriptor, and restores both when the test ends. Control makes
 * descriptors and holds them for the test, and SetApplication places chosen ones as the top-level
 * controls of one skin "Skin1", which the generators then reach through the getter. A parent has
 * to be made before its children.
 */
#pragma once
// A skin root of the test's own under the temporary folder, an application descriptor built in
// code (one application skin "Skin1" of top-level controls with children), and the files below the
// root read and written byte for byte, compared with the golden files.
#include "SkinEditor/ExportGenerators.h"
#include "SkinModel/LAppSkin.h"
#include "SkinModel/LApplicationDescriptor.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LSkinDescriptor.h"
#include "SkinUtils/SkinUtils.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace ExportTesting
{
namespace SkinUtils = NV::SkinUtils;
using String = NV::StringT<wchar_t, char>;
using NarrowString = NV::StringT<char, wchar_t>;
using NV::LControlDescriptor;
using NV::RCPtr;

// Converts UTF-8 test text, such as paths and names, into the wide String the skin API takes.
inline String Wide(const std::string& text)
{
    String wide;
    String::AssignUtf8(wide, text.c_str(), -1);
    return wide;
}

// Copies exactly GetLength() characters, so the result does not depend on a terminator in the
// buffer.
inline std::string Text(const NarrowString& text)
{
    return std::string(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
}

// Binary mode keeps line endings as stored, and a file that cannot be opened reads as an empty
// string.
inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parent folders are created first. The temporary stream writes and closes within the statement,
// so the bytes are on disk on return.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Uses EXPECT rather than ASSERT, so a missing golden file is recorded as a failure and read as
// empty. The caller's comparison then fails as well, instead of the test stopping here.
inline std::string Golden(const std::string& name)
{
    const std::filesystem::path path = std::filesystem::path(GOLDEN_DIR) / name;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    return ReadBytes(path);
}

// The framework's own C++ classes as the framework application's start-up lists them.
inline SkinUtils::StringArray FrameworkClasses()
{
    SkinUtils::StringArray names;
    for (const wchar_t* name : {L"LButton",
                                L"LListBox",
                                L"LListBoxItem",
                                L"LCheckedListBox",
                                L"LCheckedListBoxItem",
                                L"LMultiColumnListBox",
                                L"LScrollbar",
                                L"LPanel",
                                L"LComboBox",
                                L"LComboView",
                                L"LCheckedComboBox",
                                L"LComboSlider",
                                L"LSlider",
                                L"LCenteredSlider",
                                L"LKnob",
                                L"LTabControl",
                                L"LLabel",
                                L"LTextBox",
                                L"LNumericUpDown",
                                L"LToolTip",
                                L"LPopupMenu",
                                L"LMenuListBoxItem",
                                L"LComboMenu",
                                L"LMainMenu",
                                L"LFileDropper",
                                L"LStatusBar",
                                L"LSplitterH",
                                L"LSplitterV",
                                L"LLevelMeter",
                                L"LProgressBar",
                                L"LTreeView",
                                L"LTreeViewItem",
                                L"LDropper",
                                L"LScrollView",
                                L"LDialog",
                                L"LPanel",
                                L"LRadioButtonPanel",
                                L"LGraph",
                                L"LMultiStateButton"})
        names.Append(String(name));
    return names;
}

class ExportFixture : public ::testing::Test
{
protected:
    // mRoot is already made when this body runs. The previous root and getter are saved first so
    // the destructor can restore what the test found.
    ExportFixture()
    {
        mPreviousRoot = SkinUtils::GetSkinRootFolder();
        SkinUtils::SetSkinRootFolder(Wide(mRoot.GetPath().string()));
        mPreviousGetter = NV::SetApplicationDescriptorGetter(&CurrentApplication);
    }
    ~ExportFixture() override
    {
        // Restores in reverse order: first the getter, then the static descriptor is dropped so it
        // cannot reach a later test, then the skin root.
        NV::SetApplicationDescriptorGetter(mPreviousGetter);
        Application() = nullptr;
        SkinUtils::SetSkinRootFolder(mPreviousRoot);
    }

    // These helpers take paths relative to the test's own root; for example, Path("AppSkins/x") is
    // mRoot / "AppSkins/x".
    std::filesystem::path Path(const std::string& relative) const { return mRoot / relative; }
    std::string Read(const std::string& relative) const { return ReadBytes(Path(relative)); }
    void Write(const std::string& relative, const std::string& bytes) const
    {
        WriteBytes(Path(relative), bytes);
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }

    // The repository's skeleton templates in the root's templates folder.
    void InstallTemplates() const
    {
        // Copies both templates byte for byte into SharedComponents/SkeletonTemplates below the
        // root.
        for (const char* name : {"HeaderTemplate.h", "SourceTemplate.cpp"})
            Write(std::string("SharedComponents/SkeletonTemplates/") + name,
                  ReadBytes(std::filesystem::path(SKELETON_TEMPLATES_DIR) / name));
    }

    // A registered descriptor of the class with a control skin "Skin1" of its own, so that it can
    // hold children; order places it among its siblings.
    RCPtr<LControlDescriptor> Control(const std::string& className, const std::string& name,
                                      const RCPtr<LControlDescriptor>& parent = nullptr,
                                      std::int32_t order = 0)
    {
        // A child's owner is its parent's class name, and a top-level control gets an empty owner.
        const String owner = parent ? parent->GetClassName() : String();
        auto descriptor = LControlDescriptor::Create(Wide(className), Wide(name), owner, String(L"Skin1"));
        descriptor->SetSkin(NV::MakeRC<NV::LSkinDescriptor>(L"Skin1", Wide(className), nullptr));
        descriptor->SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
        descriptor->GetLayout()->lOrder = order;
        if (parent)
            parent->InsertChild(descriptor);
        // Kept in mControls so the descriptor stays alive for the whole test.
        mControls.push_back(descriptor);
        return descriptor;
    }

    // The application descriptor the generators see: one skin of these top-level controls.
    void SetApplication(std::initializer_list<RCPtr<LControlDescriptor>> topLevel)
    {
        // Each call replaces the previous descriptor. Controls not passed here stay alive but are
        // not top-level in Skin1.
        NV::LAppSkin::Controls controls;
        for (const auto& control : topLevel)
            controls.Append(control);
        NV::LApplicationDescriptor::Skins skins;
        skins.Append(NV::LAppSkin::Create(NV::AppSkinName(L"Skin1"), nullptr, nullptr, controls));
        Application() = NV::LApplicationDescriptor::Create(L"App", skins);
    }

private:
    // This static is shared by every fixture instance, so the object-free CurrentApplication can
    // serve as the getter.
    static NV::ConstRCPtr<NV::LApplicationDescriptor>& Application()
    {
        static NV::ConstRCPtr<NV::LApplicationDescriptor> application;
        return application;
    }
    static NV::ConstRCPtr<NV::LApplicationDescriptor> CurrentApplication() { return Application(); }

    // Declared first so the folder exists before the constructor body reads its path.
    TestSupport::LTempFolder mRoot{"nv-skin-export"};
    String mPreviousRoot;
    NV::ApplicationDescriptorGetter mPreviousGetter = nullptr;
    // Held for the test: the class list is made of the registered descriptors that are alive.
    std::vector<RCPtr<LControlDescriptor>> mControls;
};
} // namespace ExportTesting

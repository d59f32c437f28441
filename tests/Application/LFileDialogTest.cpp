// The open and save dialogs over a scripted file chooser, and opening with the desktop's
// handler through a stand-in xdg-open.
#include "Application/LFileDialog.h"
#include "Platform/MessageBox.h"
#include "Platform/Shell/FileChooser.h"
#include "tests/support/LTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using NV::LFileDialog;
using NV::Platform::FileChooserRequest;
using NV::Platform::FileChooserResult;
using WString = NV::StringT<wchar_t, char>;

// Fixture that swaps the process-wide file chooser and message box handler for lambdas that record
// each request and each box. The chooser answers every request with `answer`.
class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The setter returns the service it replaces. TearDown puts that service back, so the
        // lambda, which captures this fixture, does not outlive it.
        mPreviousChooser = NV::Platform::SetFileChooserService(
            [this](const FileChooserRequest& request)
            {
                requests.push_back(request);
                // Every request gets whatever `answer` holds at that moment, so Choose must be
                // called before the dialog call it is meant for.
                return answer;
            });
        mPreviousBox = NV::Platform::SetMessageBoxHandler(
            [this](const std::wstring& caption, const std::wstring& text, std::uint32_t style)
            {
                // Caption, text and style are joined with '|' into one string, such as "File Save
                // Error|...|16", so one comparison checks all three.
                boxes.push_back(caption + L"|" + text + L"|" + std::to_wstring(style));
                return NV::Platform::IDOK;
            });
    }
    void TearDown() override
    {
        NV::Platform::SetFileChooserService(mPreviousChooser);
        NV::Platform::SetMessageBoxHandler(mPreviousBox);
    }
    // An empty list makes a cancelled result (first field false). Any path makes a chosen one with
    // those paths.
    void Choose(std::vector<std::wstring> paths)
    {
        answer = FileChooserResult{!paths.empty(), std::move(paths)};
    }

    FileChooserResult answer;
    std::vector<FileChooserRequest> requests;
    std::vector<std::wstring> boxes;

private:
    NV::Platform::FileChooserService mPreviousChooser;
    NV::Platform::MessageBoxHandler mPreviousBox;
};

// Each case gives a '|'-separated filter and the pairs it should yield. ';' splits patterns, and a
// trailing '|' adds nothing. A description without patterns, or an empty filter, gives no pairs.
TEST_F(FileDialogTest, FiltersArePairsOfADescriptionAndItsPatterns)
{
    struct Case
    {
        const wchar_t* filter;
        std::vector<std::pair<std::wstring, std::vector<std::wstring>>> pairs;
    };
    for (const Case& c :
         std::vector<Case>{{L"Firmware Files (*.bin)|*.bin|All files (*.*)|*.*",
                            {{L"Firmware Files (*.bin)", {L"*.bin"}}, {L"All files (*.*)", {L"*.*"}}}},
                           {L"Images|*.png;*.jpg|", {{L"Images", {L"*.png", L"*.jpg"}}}},
                           {L"Lonely description", {}},
                           {L"", {}}})
    {
        // Prints the filter as narrow text, so a failure names its case.
        SCOPED_TRACE(std::string(WString(c.filter).ToCharString().GetBuffer()));
        const auto pairs = LFileDialog::ParseFilter(c.filter);
        ASSERT_EQ(pairs.size(), c.pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i)
        {
            EXPECT_EQ(std::wstring(pairs[i].first.GetBuffer()), c.pairs[i].first);
            ASSERT_EQ(pairs[i].second.size(), c.pairs[i].second.size());
            for (std::size_t j = 0; j < pairs[i].second.size(); ++j)
                EXPECT_EQ(std::wstring(pairs[i].second[j].GetBuffer()), c.pairs[i].second[j]);
        }
    }
}

TEST_F(FileDialogTest, AnOpenRemembersItsFolderAndItsFlags)
{
    LFileDialog dialog(L"/start");
    // Flag values are compared whole. A chosen open moves them from 0x880000 to 0x881005, a
    // difference of 0x1005.
    EXPECT_EQ(dialog.GetFlags(), 0x880000u);
    Choose({L"/images/new/krt25 1.2.1.6.bin"});
    ASSERT_EQ(dialog.ShowOpen(L"Firmware Files (*.bin)|*.bin", L"*.bin", L"Select Firmware File", false), 0);
    EXPECT_EQ(requests.back().initialFolder, L"/start");
    EXPECT_EQ(requests.back().title, L"Select Firmware File");
    EXPECT_FALSE(requests.back().multiple);
    EXPECT_EQ(dialog.GetFileName(), WString(L"/images/new/krt25 1.2.1.6.bin"));
    EXPECT_EQ(dialog.GetFlags(), 0x881005u);

    // The next dialog opens where the last choice was; a multiple choice's flag stays.
    Choose({L"/other/a.bin"});
    // Asking for multiple choice adds 0x200 to the flags: 0x881005 becomes 0x881205.
    ASSERT_EQ(dialog.ShowOpen(L"", L"", L"", true), 0);
    // The request starts in the parent folder of the previous choice: "/images/new/krt25
    // 1.2.1.6.bin" gives "/images/new".
    EXPECT_EQ(requests.back().initialFolder, L"/images/new");
    EXPECT_EQ(dialog.GetFlags(), 0x881205u);
    ASSERT_EQ(dialog.GetChosenPaths().GetCount(), 1u);
    EXPECT_EQ(*dialog.GetChosenPaths().GetAt(0), WString(L"/other/a.bin"));
    Choose({L"/other/b.bin"});
    // False is passed here, but the request is still multiple, because the flag set by the last
    // open is kept.
    ASSERT_EQ(dialog.ShowOpen(L"", L"", L"", false), 0);
    EXPECT_TRUE(requests.back().multiple);
    EXPECT_EQ(requests.back().initialFolder, L"/other");

    // Several files: the chosen path is their folder, each file is listed once.
    Choose({L"/many/one.bin", L"/many/two.bin"});
    ASSERT_EQ(dialog.ShowOpen(L"", L"", L"", true), 0);
    // With two files, GetFileName gives their shared folder, while GetChosenPaths lists each file
    // in the order chosen.
    EXPECT_EQ(dialog.GetFileName(), WString(L"/many"));
    ASSERT_EQ(dialog.GetChosenPaths().GetCount(), 2u);
    EXPECT_EQ(*dialog.GetChosenPaths().GetAt(0), WString(L"/many/one.bin"));
    EXPECT_EQ(*dialog.GetChosenPaths().GetAt(1), WString(L"/many/two.bin"));

    // A cancel is a failure and keeps the folder.
    Choose({});
    // Choose({}) makes the chooser cancel. The open returns E_FAIL and the folder stays "/many"
    // from the last successful choice.
    EXPECT_EQ(dialog.ShowOpen(L"", L"", L"", false), E_FAIL);
    EXPECT_EQ(dialog.GetFolder(), WString(L"/many"));
}

TEST_F(FileDialogTest, ASaveRefusesANameOverItsLimitAndSaysSo)
{
    LFileDialog dialog;
    // A limit of zero is rejected with E_INVALIDARG before the chooser is ever asked.
    EXPECT_EQ(dialog.ShowSave(L"", L"", L"", 0), E_INVALIDARG);
    EXPECT_TRUE(requests.empty());

    Choose({L"/out/thirteen_chr.x"});
    // The chosen name is longer than the limit of 8, so the save returns E_FAIL even though the
    // chooser succeeded. It also shows one box that quotes the limit.
    EXPECT_EQ(dialog.ShowSave(L"Sheets|*.csv", L"csv", L"Export", 8), E_FAIL);
    // With no default name given, the request proposes "Untitled", in save mode, with an overwrite
    // prompt.
    EXPECT_EQ(requests.back().initialName, L"Untitled");
    EXPECT_TRUE(requests.back().save);
    EXPECT_TRUE(requests.back().overwritePrompt);
    EXPECT_EQ(dialog.GetFlags(), 2u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              L"File Save Error|The file length is larger than the maximum limit of 8 characters |16");

    // A limit of -1 lets the same answer through. The path and its parent folder are then stored.
    EXPECT_EQ(dialog.ShowSave(L"", L"", L"", -1), 0);
    EXPECT_EQ(dialog.GetFileName(), WString(L"/out/thirteen_chr.x"));
    EXPECT_EQ(dialog.GetFolder(), WString(L"/out"));

    Choose({});
    // A cancelled save returns E_FAIL and resets the file name to "Untitled".
    EXPECT_EQ(dialog.ShowSave(L"", L"", L"", 20), E_FAIL);
    EXPECT_EQ(dialog.GetFileName(), WString(L"Untitled"));
}

// Puts a script named xdg-open first on PATH. It writes its argument count and first argument to
// `record`, and exits non-zero only when that argument is "fail".
TEST(FileDialogShell, TheTargetReachesTheDesktopHandlerAsOneArgument)
{
    const TestSupport::LTempFolder bin;
    const std::filesystem::path record = bin / "arguments";
    const std::filesystem::path script = bin / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << record.string() << "'\n"
                          << "[ \"$1\" != fail ]\n";
    // Owner read, write and execute, so the script can be run from PATH.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // An unset PATH is saved as empty and restored as empty at the end.
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    ::setenv("PATH", (bin.GetPath().string() + ":" + savedPath).c_str(), 1);

    // A target containing a space and a semicolon must arrive whole. The record "1|..." shows
    // exactly one argument carrying the full text.
    EXPECT_EQ(LFileDialog::OpenWithShell(L"/tmp/a b; rm -rf x.txt"), 0);
    std::string arguments;
    std::getline(std::ifstream(record), arguments);
    EXPECT_EQ(arguments, "1|/tmp/a b; rm -rf x.txt");
    // The script's failing exit status comes back as E_FAIL.
    EXPECT_EQ(LFileDialog::OpenWithShell(L"fail"), E_FAIL);

    ::setenv("PATH", savedPath.c_str(), 1);
}
} // namespace

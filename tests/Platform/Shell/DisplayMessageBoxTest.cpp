// Without a display the box is left to the standard-error default, never shown or waited for.
#include "Platform/Shell/DisplayMessageBox.h"

#include "Platform/MessageBox.h"
#include "tests/support/LSavedVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
using namespace NV::Platform;

TEST(DisplayMessageBoxTest, WithoutADisplayTheServiceAnswersTheQuietChoiceAtOnce)
{
    const TestSupport::LSavedVariable display("DISPLAY");
    const TestSupport::LSavedVariable wayland("WAYLAND_DISPLAY");
    int answer = 42;
    EXPECT_FALSE(PresentDisplayMessageBox(L"caption", L"text", MB_YESNO, answer));
    EXPECT_EQ(42, answer);

    EnableDisplayMessageBoxes();
    EXPECT_EQ(IDNO, ShowMessageBox(L"caption", L"question", MB_YESNO));
    EXPECT_EQ(IDOK, ShowMessageBox(L"caption", L"information", MB_OK | MB_ICONERROR));
    SetMessageBoxPresenter(nullptr);
}

// Long lines break at their last space within the width; line breaks of the text stay, and a word
// longer than the width stays whole.
TEST(DisplayMessageBoxTest, LongLinesBreakAtTheirLastSpaceWithinTheWidth)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* wrapped;
    } cases[] = {
        {L"", L""},
        {L"ten chars!", L"ten chars!"},
        {L"exactly ten", L"exactly\nten"},
        {L"abc defg hij klmno", L"abc defg\nhij klmno"},
        {L"one\ntwo three four", L"one\ntwo three\nfour"},
        {L"averyveryverylongword and more", L"averyveryverylongword\nand more"},
        {L"a  b", L"a  b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapMessageText(c.text, 10), c.wrapped) << std::wstring(c.text).size();
}
} // namespace

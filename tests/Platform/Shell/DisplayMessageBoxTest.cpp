// Without a display the box is left to the standard-error default, never shown or waited for; the
// lines of its text are wrapped to fit a small screen.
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
// A long line breaks at its last blank within the length, a word longer than the length after that
// many characters; line breaks of the text and short lines stay as they are.
TEST(DisplayMessageBoxTest, LongLinesAreWrappedAtBlanksOrWithinAWord)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* wrapped;
    } cases[] = {
        {L"", L""},
        {L"short line", L"short line"},
        {L"exactly ten", L"exactly\nten"},
        {L"abcdefghij", L"abcdefghij"},
        {L"one two three four", L"one two\nthree four"},
        {L"abcdefghijklmnopqrstuvwxy", L"abcdefghij\nklmnopqrst\nuvwxy"},
        {L"a ЖЖЖЖЖЖЖЖЖЖЖЖ b", L"a\nЖЖЖЖЖЖЖЖЖЖ\nЖЖ b"},
        {L"first line\nsecond line here\n", L"first line\nsecond\nline here\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapMessageText(c.text, 10), c.wrapped) << std::wstring(c.text).size();
}
} // namespace

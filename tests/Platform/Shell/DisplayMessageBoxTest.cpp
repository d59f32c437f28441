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
} // namespace

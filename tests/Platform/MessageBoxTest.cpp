// Boxes go through the replaceable service, so tests and runs without a display never block on one.
#include "Platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace NV::Platform;

TEST(MessageBoxTest, AnInstalledHandlerSeesEveryBoxAndTheDefaultAnswersTheQuietChoice)
{
    std::vector<std::wstring> seen;
    // The previous handler is kept so it can be restored and later tests see the default again.
    MessageBoxHandler previous = SetMessageBoxHandler(
        [&](const std::wstring& caption, const std::wstring& text, std::uint32_t style)
        {
            seen.push_back(caption + L"|" + text + L"|" + std::to_wstring(style));
            return IDCANCEL;
        });
    // The style reaches the handler as a number: MB_ICONWARNING shows up as 48.
    EXPECT_EQ(IDCANCEL, ShowMessageBox(L"OpenGL Error", L"failed.", MB_ICONWARNING));
    EXPECT_EQ(std::vector<std::wstring>{L"OpenGL Error|failed.|48"}, seen);

    SetMessageBoxHandler(previous);
    // With the default restored, each box gets its quiet answer: OK for MB_OK, No for yes/no, and
    // Cancel when Cancel is offered.
    EXPECT_EQ(IDOK, ShowMessageBox(L"caption", L"information", MB_OK));
    EXPECT_EQ(IDNO, ShowMessageBox(L"caption", L"question", MB_YESNO));
    EXPECT_EQ(IDCANCEL, ShowMessageBox(L"caption", L"question", MB_YESNOCANCEL));
    // The restored default no longer calls the test's handler.
    EXPECT_EQ(1u, seen.size());
}
TEST(MessageBoxTest, APresenterShowsBoxesWhenItCanAndTheDefaultAnswersWhenItCannot)
{
    // Static, so the presenter lambda can reach them without capturing anything.
    static int shown = 0;
    static bool canShow = false;
    const MessageBoxPresenter previous = SetMessageBoxPresenter(
        [](const std::wstring&, const std::wstring&, std::uint32_t, int& answer)
        {
            if (!canShow)
                return false;
            ++shown;
            answer = IDYES;
            return true;
        });
    // The presenter returns false, so the default answers Cancel.
    EXPECT_EQ(IDCANCEL, ShowMessageBox(L"caption", L"no display", MB_YESNOCANCEL));
    canShow = true;
    // The presenter gives IDYES, and this is the only box it showed.
    EXPECT_EQ(IDYES, ShowMessageBox(L"caption", L"on the display", MB_YESNOCANCEL));
    EXPECT_EQ(1, shown);
    SetMessageBoxPresenter(previous);
}
} // namespace

// Without a display the box is left to the standard-error default, never shown or waited for.
#include "Platform/Shell/DisplayMessageBox.h"

#include "Platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
using namespace NV::Platform;

class SavedVariable
{
public:
    explicit SavedVariable(const char* name) : mName(name)
    {
        if (const char* value = std::getenv(name))
            mValue = value;
        ::unsetenv(name);
    }
    ~SavedVariable()
    {
        if (mValue)
            ::setenv(mName, mValue->c_str(), 1);
    }

private:
    const char* mName;
    std::optional<std::string> mValue;
};

TEST(DisplayMessageBoxTest, WithoutADisplayTheServiceAnswersTheQuietChoiceAtOnce)
{
    const SavedVariable display("DISPLAY");
    const SavedVariable wayland("WAYLAND_DISPLAY");
    int answer = 42;
    EXPECT_FALSE(PresentDisplayMessageBox(L"caption", L"text", MB_YESNO, answer));
    EXPECT_EQ(42, answer);

    EnableDisplayMessageBoxes();
    EXPECT_EQ(IDNO, ShowMessageBox(L"caption", L"question", MB_YESNO));
    EXPECT_EQ(IDOK, ShowMessageBox(L"caption", L"information", MB_OK | MB_ICONERROR));
    SetMessageBoxPresenter(nullptr);
}
} // namespace

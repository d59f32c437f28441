// Files dragged over a root window: the control under the pointer is asked once while the drag
// stays over it, leaving forgets the answer, and the drop goes to the control asked last.
#include "ControlBase/LRootWindowBase.h"
#include "ControlTreeTesting.h"
#include "tests/support/LTestRootWindow.h"

#include <gtest/gtest.h>

namespace
{
using ControlTesting::LProbeControl;
using ControlTesting::LTestRootWindow;
using Files = NV::StringArrayT<wchar_t, char>;

class LDropProbe : public LProbeControl
{
public:
    LDropProbe(const NV::ControlRCPtr& parent, const wchar_t* name) : LProbeControl(parent, name)
    {
        SetLayout(NV::MakeRC<NV::LLayoutDescriptor>());
        SetCreated(true);
    }

    bool CanAcceptDrop(const Files& files) override
    {
        ++asked;
        return accepts && files.GetCount() > 0;
    }
    NVRESULT AcceptDrop(const Files& files) override
    {
        taken += static_cast<int>(files.GetCount());
        return S_OK;
    }

    bool accepts = true;
    int asked = 0;
    int taken = 0;
};

TEST(LRootWindowDropTest, TheControlUnderADragIsAskedOnceAndTakesTheDrop)
{
    const NV::RCPtr<LTestRootWindow> window = LTestRootWindow::Create(200, 100);
    const NV::RCPtr<LDropProbe> root(new LDropProbe(nullptr, L"root"));
    const NV::RCPtr<LDropProbe> left(new LDropProbe(root, L"left"));
    const NV::RCPtr<LDropProbe> right(new LDropProbe(root, L"right"));
    root->Place(0, 0, 200, 100);
    left->Place(0, 0, 100, 100);
    right->Place(100, 0, 100, 100);
    right->accepts = false;
    window->SetRootControl(root);

    Files files;
    files.Append(NV::StringT<wchar_t, char>(L"/tmp/image.bin"));
    EXPECT_EQ(window->Drop(), E_FAIL) << "no drag, no target";
    window->SetDroppedFiles(files);
    EXPECT_TRUE(window->DragOver({10, 10}));
    EXPECT_TRUE(window->DragOver({50, 60}));
    EXPECT_EQ(left->asked, 1);
    EXPECT_FALSE(window->DragOver({150, 10}));
    EXPECT_FALSE(window->DragOver({160, 20}));
    EXPECT_EQ(right->asked, 1);
    EXPECT_TRUE(window->DragOver({10, 10}));
    EXPECT_EQ(left->asked, 2);
    EXPECT_EQ(window->Drop(), S_OK);
    EXPECT_EQ(left->taken, 1);

    // Leaving forgets the files and the answer: the same control is asked again.
    window->DragLeave();
    EXPECT_EQ(window->Drop(), E_FAIL);
    window->SetDroppedFiles(files);
    EXPECT_TRUE(window->DragOver({10, 10}));
    EXPECT_EQ(left->asked, 3);
    window->SetRootControl(NV::ControlRCPtr());
}
} // namespace

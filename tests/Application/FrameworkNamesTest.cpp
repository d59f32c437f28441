// The names the framework's parts share: texts built from their parts, separators with their
// lengths, and the two arrow constants as separate objects.
#include "Application/FrameworkNames.h"

#include <gtest/gtest.h>

namespace
{
TEST(FrameworkNamesTest, CompositeNamesAndSeparatorsAreExact)
{
    using NV::FrameworkName;
    EXPECT_EQ(FrameworkName(L"Application.dsc"), NV::kApplicationDescriptorName);
    EXPECT_EQ(15, NV::kApplicationDescriptorName.GetLength());
    EXPECT_EQ(FrameworkName(L"SharedComponents/Images"), NV::kSharedImagesFolder);
    EXPECT_EQ(FrameworkName(L"SharedComponents/NonClientLists"), NV::kSharedNonClientListsFolder);
    EXPECT_EQ(FrameworkName(L"SharedComponents/SkeletonTemplates"), NV::kSkeletonTemplatesFolder);
    EXPECT_EQ(FrameworkName(L".appskin"), NV::kAppSkinExtension);
    EXPECT_EQ(FrameworkName(L".skn"), NV::kControlDescriptorExtension);
    EXPECT_EQ(2, NV::kDoubleSeparatorLength);
    EXPECT_EQ(1, NV::kSingleSeparatorLength);
    EXPECT_EQ(NV::kCursorArrow, NV::kCursorArrowControls);
    EXPECT_NE(&NV::kCursorArrow, &NV::kCursorArrowControls);
}
} // namespace

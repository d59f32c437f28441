#include "Platform/FileSystem.h"
#include "Platform/UdpSocket.h"

#include <gtest/gtest.h>

namespace
{
using namespace NV::Platform;

TEST(ExecutableFolder, IsTheAbsoluteFolderHoldingThisProgram)
{
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
    EXPECT_EQ(GetPathKind(folder), PathKind::Directory);
    EXPECT_EQ(GetPathKind(folder + "/PlatformTests"), PathKind::Other);
}

TEST(ResolveIPv4, GivesDottedAddressesAndEmptyForNothing)
{
    EXPECT_EQ(ResolveIPv4("localhost"), "127.0.0.1");
    EXPECT_EQ(ResolveIPv4("10.1.2.3"), "10.1.2.3");
    EXPECT_EQ(ResolveIPv4(""), "");
}

TEST(UdpSocket, RefusesAddressesThatAreNotDottedIPv4)
{
    UdpSocket socket;
    EXPECT_FALSE(socket.SendTo("127.0.0.1", 9, "x", 1)) << "closed socket";
    ASSERT_TRUE(socket.Open());
    EXPECT_FALSE(socket.SendTo("localhost", 9, "x", 1));
}
} // namespace

/*
 * Names threads through pthread and reads the kernel's thread number through the gettid system
 * call. FitThreadName cuts a long name before the kernel sees it, so a long UTF-8 name ends
 * between characters.
 */
#include "Platform/ThreadName.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace NV::Platform
{
std::string FitThreadName(std::string_view name, std::size_t bytes)
{
    if (name.size() <= bytes)
        return std::string(name);
    // With "Straße" and bytes 5, name[5] is the second byte of ß, so length backs up to 4 and the
    // result is "Stra".
    std::size_t length = bytes;
    // Back to the start of the character that would be cut (continuation bytes are 10xxxxxx).
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return std::string(name.substr(0, length));
}

void SetCurrentThreadName(std::string_view name)
{
    pthread_setname_np(pthread_self(), FitThreadName(name).c_str());
}

std::string GetCurrentThreadName()
{
    char name[kThreadNameBytes + 1] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
        return std::string();
    return name;
}

long GetCurrentThreadSystemId()
{
    return static_cast<long>(::syscall(SYS_gettid));
}
} // namespace NV::Platform

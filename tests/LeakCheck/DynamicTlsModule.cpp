// A library with one thread-local variable, which a program loads at run time: each thread's block
// of it is then made by the dynamic linker when the thread first reaches the variable.
#include <cstdint>

namespace
{
thread_local std::uint64_t tWord = 0;
} // namespace

extern "C" std::uint64_t* DynamicTlsWord()
{
    return &tWord;
}

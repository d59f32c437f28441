#pragma once
// The text of an exception that a piece of code raises, for tests that check what an error says.
#include <string>

namespace TestSupport
{
// The text of the exception of type E that f raises, or a note that it raised none.
template <class E, class F>
std::string MessageOf(F&& f)
{
    try
    {
        f();
    }
    catch (const E& e)
    {
        return e.what();
    }
    return "nothing raised";
}
} // namespace TestSupport

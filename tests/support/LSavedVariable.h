#pragma once
// An environment variable changed for the life of a scope: the constructor keeps its value and
// sets the new one (or removes the variable), the destructor puts the kept value back (or removes
// it again when there was none).
#include <cstdlib>
#include <optional>
#include <string>

namespace TestSupport
{
class LSavedVariable
{
public:
    // Removes the variable.
    explicit LSavedVariable(const char* name) : mName(name)
    {
        Keep();
        ::unsetenv(name);
    }
    LSavedVariable(const char* name, const std::string& value) : mName(name)
    {
        Keep();
        ::setenv(name, value.c_str(), 1);
    }
    ~LSavedVariable()
    {
        if (mOld)
            ::setenv(mName, mOld->c_str(), 1);
        else
            ::unsetenv(mName);
    }
    LSavedVariable(const LSavedVariable&) = delete;
    LSavedVariable& operator=(const LSavedVariable&) = delete;

private:
    void Keep()
    {
        if (const char* old = std::getenv(mName))
            mOld = old;
    }

    const char* mName;
    std::optional<std::string> mOld;
};
} // namespace TestSupport

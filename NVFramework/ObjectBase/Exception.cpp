#include "ObjectBase/Exception.h"

#include <cstdio>

namespace NV
{
ExceptionBase::~ExceptionBase() = default;

const char* ExceptionBase::What() const
{
    if (auto standard = dynamic_cast<const std::exception*>(this))
        return standard->what();
    return "";
}

std::string ErrorText(std::string_view kind, std::string_view detail, std::string_view function,
                      std::string_view sourcePath, int line)
{
    std::string text(kind);
    if (!detail.empty())
        text.append(" : ").append(detail);
    text.append(" : ").append(function).append(" : ").append(sourcePath).append(" : Line ");
    text.append(std::to_string(line));
    return text;
}

std::string FormatResult(NVRESULT code)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(static_cast<std::uint32_t>(code)));
    return std::string("NVRESULT = ") + digits;
}

void ThrowLogicError(const std::string& message)
{
    throw Exception<std::logic_error>(message);
}
void ThrowLogicErrorText(const char* message)
{
    throw Exception<std::logic_error>(message);
}
void ThrowRuntimeError(const std::string& message)
{
    throw Exception<std::runtime_error>(message);
}
void ThrowRuntimeErrorText(const char* message)
{
    throw Exception<std::runtime_error>(message);
}
void ThrowOutOfRange(const char* message)
{
    throw Exception<std::out_of_range>(message);
}
void ThrowDomainError(const char* message)
{
    throw Exception<std::domain_error>(message);
}
void ThrowInvalidArgument(const char* message)
{
    throw Exception<std::invalid_argument>(message);
}
void ThrowBadAlloc(const char* message)
{
    throw Exception<std::bad_alloc>(message);
}
void ThrowFailedResult(const std::string& message)
{
    throw Exception<FailedResultException>(message);
}

void ThrowIfFailed(NVRESULT code, std::string_view function, std::string_view sourcePath, int line)
{
    if (code < 0)
        ThrowFailedResult(ErrorText(kFailedResult, FormatResult(code), function, sourcePath, line));
}
} // namespace NV

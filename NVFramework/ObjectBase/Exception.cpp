/*
 * Builds and raises the framework's exceptions and turns them back into result codes. ErrorText
 * composes each message, and ThrowIfFailed embeds FormatResult's hexadecimal code in a Failed
 * Result text. ResultOfFailedResultText and CurrentExceptionResult read that code back out inside
 * a catch-all handler.
 */
#include "ObjectBase/Exception.h"

#include <cstdio>
#include <exception>

namespace NV
{
ExceptionBase::~ExceptionBase() = default;

const char* ExceptionBase::What() const
{
    // Exception<E> derives from both E and ExceptionBase, so this cross-cast reaches the standard
    // part; a class deriving only from ExceptionBase gets an empty text.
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
    // The cast through uint32_t makes a negative code print its bit pattern: -1 gives "ffffffff"
    // and 0 gives "0". Sixteen bytes hold the eight digits and the terminator.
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

NVRESULT ResultOfFailedResultText(std::string_view text)
{
    constexpr std::string_view kMarker = "NVRESULT = ";
    const std::size_t at = text.find(kMarker);
    if (at == std::string_view::npos)
        return E_FAIL;
    std::uint32_t code = 0;
    std::size_t digits = 0;
    // Reads at most eight hexadecimal digits and stops at the first other character: in "NVRESULT
    // = 8000abcd : Func" the loop stops at the space.
    for (std::size_t i = at + kMarker.size(); i < text.size() && digits < 8; ++i, ++digits)
    {
        const char c = text[i];
        std::uint32_t value = 0;
        if (c >= '0' && c <= '9')
            value = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            break;
        code = code << 4 | value;
    }
    const auto result = static_cast<NVRESULT>(code);
    // Only a failure counts: a text that names a success still reports a failed operation.
    return digits > 0 && result < 0 ? result : E_FAIL;
}

NVRESULT CurrentExceptionResult(std::string& text) noexcept
{
    NVRESULT result = E_FAIL;
    const char* what = "unknown exception";
    try
    {
        // Rethrows the exception being handled; with none active, the runtime calls
        // std::terminate.
        throw;
    }
    catch (const FailedResultException& failed)
    {
        // This handler comes before std::exception, from which FailedResultException derives, so
        // that its code is recovered instead of reported as E_FAIL.
        what = failed.what();
        result = ResultOfFailedResultText(what);
    }
    catch (const std::exception& error)
    {
        what = error.what();
    }
    catch (...)
    {
    }
    try
    {
        // Copying the text may throw bad_alloc; catching it here keeps the function noexcept.
        text = what;
    }
    catch (...)
    {
        text.clear();
    }
    return result;
}
} // namespace NV

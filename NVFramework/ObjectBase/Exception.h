#pragma once
// The framework's exception family. Every exception the framework throws is an
// NV::Exception<E>: the standard class E joined with NV::ExceptionBase, so one handler catches
// them all, carrying one text of the form
//     Kind : [Detail : ]Function : SourcePath : Line N
// Expected failures are result codes instead (Platform/NVResult.h).
#include "Platform/NVResult.h"

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace NV
{
struct ExceptionBase
{
    virtual ~ExceptionBase();
    // The message text, owned by the exception.
    virtual const char* What() const;
};

// The standard part of a "Failed Result" exception: it keeps its message itself.
class FailedResultException : public std::exception
{
public:
    explicit FailedResultException(const std::string& message) : mMessage(message) {}
    const char* what() const noexcept override { return mMessage.c_str(); }

private:
    std::string mMessage;
};

template <class E>
class Exception : public E, public ExceptionBase
{
public:
    explicit Exception(const std::string& message) : E(message) {}
    explicit Exception(const char* message) : E(message) {}
};

// bad_alloc carries no text of its own; the framework's form always reads "bad allocation".
template <>
class Exception<std::bad_alloc> : public std::bad_alloc, public ExceptionBase
{
public:
    explicit Exception(const std::string&) {}
    explicit Exception(const char*) {}
    const char* what() const noexcept override { return "bad allocation"; }
};

// The kinds of the message form.
inline constexpr std::string_view kLogicError = "Logic Error";
inline constexpr std::string_view kRuntimeError = "Runtime Error";
inline constexpr std::string_view kNullPointer = "Runtime Error : Null Pointer";
inline constexpr std::string_view kOutOfRange = "Out of Range";
inline constexpr std::string_view kDomainError = "Domain Error";
inline constexpr std::string_view kInvalidArgument = "Invalid Argument";
inline constexpr std::string_view kBadAlloc = "Bad Alloc";
inline constexpr std::string_view kFailedResult = "Failed Result";

// Builds "Kind : [Detail : ]Function : SourcePath : Line N"; an empty detail is left out.
std::string ErrorText(std::string_view kind, std::string_view detail, std::string_view function,
                      std::string_view sourcePath, int line);

// "NVRESULT = " and the code's 32-bit pattern in lower-case hexadecimal without leading zeros.
std::string FormatResult(NVRESULT code);

[[noreturn]] void ThrowLogicError(const std::string& message);
[[noreturn]] void ThrowLogicErrorText(const char* message);
[[noreturn]] void ThrowRuntimeError(const std::string& message);
[[noreturn]] void ThrowRuntimeErrorText(const char* message);
[[noreturn]] void ThrowOutOfRange(const char* message);
[[noreturn]] void ThrowDomainError(const char* message);
[[noreturn]] void ThrowInvalidArgument(const char* message);
[[noreturn]] void ThrowBadAlloc(const char* message);
[[noreturn]] void ThrowFailedResult(const std::string& message);

// The failed-result check: a negative code raises "Failed Result" naming the code and the
// raising site; zero or above passes.
void ThrowIfFailed(NVRESULT code, std::string_view function, std::string_view sourcePath, int line);

// The code a "Failed Result" text names (its "NVRESULT = " part), or E_FAIL when the text names
// no failure code.
NVRESULT ResultOfFailedResultText(std::string_view text);

// For a catch-all handler, and only inside one: the exception being handled as a result code
// (the code of a "Failed Result", E_FAIL for anything else) and its text ("unknown exception"
// for one that is not a standard exception). Never throws; when even the text cannot be
// stored, it is left empty.
NVRESULT CurrentExceptionResult(std::string& text) noexcept;
} // namespace NV

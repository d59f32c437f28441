/*
 * Checks the framework's error helpers. FormatResult renders an NVRESULT as hex text, and
 * ErrorText joins a kind, an optional detail, a function, a path and a line with " : ". The Throw
 * functions raise classes that derive from both a standard exception and ExceptionBase.
 * ThrowIfFailed feeds a failing code through both text helpers, and CurrentExceptionResult, called
 * inside a catch block, turns whatever is in flight back into a code and its text.
 */
#include "ObjectBase/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
using namespace NV;

TEST(FormatResult, WritesCodeAsUnsignedLowerCaseHex)
{
    // E_FAIL is negative as a signed value; the expected text is its unsigned bit pattern, with no
    // sign and no 0x prefix.
    EXPECT_EQ(FormatResult(E_FAIL), "NVRESULT = 80004005");
    EXPECT_EQ(FormatResult(E_INVALIDARG), "NVRESULT = 80070057");
    // Hex digits come out lower case, so the code ends in "0e".
    EXPECT_EQ(FormatResult(E_OUTOFMEMORY), "NVRESULT = 8007000e");
    // There is no zero padding, so zero prints as a single digit.
    EXPECT_EQ(FormatResult(0), "NVRESULT = 0");
    EXPECT_EQ(FormatResult(1), "NVRESULT = 1");
}

TEST(ErrorText, JoinsPartsAndLeavesOutEmptyDetail)
{
    // An empty detail is left out together with its separator, so four parts appear rather than
    // five with one blank.
    EXPECT_EQ(
        ErrorText(kRuntimeError, "", "NV::LRefCountedObject::SetUnshareable",
                  "NVFramework/ObjectBase/RefCountedObject", 31),
        "Runtime Error : NV::LRefCountedObject::SetUnshareable : NVFramework/ObjectBase/RefCountedObject : "
        "Line 31");
    // With a detail given, the kind text expands to "Runtime Error : Null Pointer", and the detail
    // comes before the function name.
    EXPECT_EQ(ErrorText(kNullPointer, "Control descriptor is null", "F", "P", 7),
              "Runtime Error : Null Pointer : Control descriptor is null : F : P : Line 7");
}

// Each throwing operation raises its own class, catchable both as the standard class and as
// ExceptionBase, with the same text either way.
template <class Std>
void ExpectThrownAs(void (*raise)(), const std::string& text)
{
    try
    {
        // The lambdas passed in capture nothing, which is what lets them convert to this plain
        // function pointer.
        raise();
        FAIL() << "nothing thrown";
    }
    catch (const Std& e)
    {
        EXPECT_EQ(std::string(e.what()), text);
        // Reaching ExceptionBase from the standard class is a cross-cast, so a thrown class
        // missing either base fails here.
        auto base = dynamic_cast<const ExceptionBase*>(&e);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(std::string(base->What()), text);
    }
}

TEST(Exceptions, EachKindIsCaughtAsItsStandardClassAndAsExceptionBase)
{
    ExpectThrownAs<std::logic_error>([] { ThrowLogicError("a"); }, "a");
    ExpectThrownAs<std::logic_error>([] { ThrowLogicErrorText("b"); }, "b");
    ExpectThrownAs<std::runtime_error>([] { ThrowRuntimeError("c"); }, "c");
    ExpectThrownAs<std::runtime_error>([] { ThrowRuntimeErrorText("d"); }, "d");
    ExpectThrownAs<std::out_of_range>([] { ThrowOutOfRange("e"); }, "e");
    ExpectThrownAs<std::domain_error>([] { ThrowDomainError("f"); }, "f");
    ExpectThrownAs<std::invalid_argument>([] { ThrowInvalidArgument("g"); }, "g");
    ExpectThrownAs<FailedResultException>([] { ThrowFailedResult("h"); }, "h");
    // bad_alloc never keeps the message it is given.
    ExpectThrownAs<std::bad_alloc>([] { ThrowBadAlloc("Bad Alloc : x : F : P : Line 1"); }, "bad allocation");
}

TEST(Exceptions, CopyKeepsItsOwnText)
{
    std::unique_ptr<Exception<std::out_of_range>> original(
        new Exception<std::out_of_range>(std::string("Out of Range")));
    // The copy is read after the original is deleted, so it must own its text rather than point
    // into the original's.
    Exception<std::out_of_range> copy(*original);
    original.reset();
    EXPECT_STREQ(copy.What(), "Out of Range");
}

TEST(Exceptions, FailedResultCheckNamesCodeAndSite)
{
    EXPECT_NO_THROW(ThrowIfFailed(S_OK, "F", "P", 1));
    // S_FALSE is a success code, so only failing codes throw.
    EXPECT_NO_THROW(ThrowIfFailed(S_FALSE, "F", "P", 1));
    try
    {
        ThrowIfFailed(E_FAIL, "LUpdateProcessor::Initialize", "FirmwareUpdater/Panel/Engine/UpdateProcessor",
                      53);
        FAIL();
    }
    catch (const ExceptionBase& e)
    {
        // The code is formatted by FormatResult and then joined by ErrorText under the kind
        // "Failed Result".
        EXPECT_STREQ(e.What(), "Failed Result : NVRESULT = 80004005 : LUpdateProcessor::Initialize : "
                               "FirmwareUpdater/Panel/Engine/UpdateProcessor : Line 53");
    }
}

TEST(Exceptions, CaughtExceptionBecomesItsResultAndText)
{
    const struct
    {
        const char* name;
        std::function<void()> raise;
        // A failed result carrying a failing code gives that code back; one whose text has no
        // code, or names the success code 1, gives E_FAIL, as does every other kind.
        NVRESULT result;
        std::string text;
    } cases[] = {
        {"failed result", [] { ThrowIfFailed(static_cast<NVRESULT>(0x8000A020), "F", "P", 7); },
         static_cast<NVRESULT>(0x8000A020), "Failed Result : NVRESULT = 8000a020 : F : P : Line 7"},
        {"failed result without a code", [] { ThrowFailedResult("Failed Result : no code"); }, E_FAIL,
         "Failed Result : no code"},
        {"failed result naming a success", [] { ThrowFailedResult("NVRESULT = 1"); }, E_FAIL, "NVRESULT = 1"},
        {"framework error", [] { ThrowOutOfRange("Out of Range : F : P : Line 1"); }, E_FAIL,
         "Out of Range : F : P : Line 1"},
        {"bad allocation", [] { ThrowBadAlloc("ignored"); }, E_FAIL, "bad allocation"},
        {"standard error", [] { throw std::runtime_error("plain"); }, E_FAIL, "plain"},
        {"not an exception class", [] { throw 42; }, E_FAIL, "unknown exception"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting from "stale" shows that each case overwrites the text, down to "unknown
        // exception" for a thrown int.
        std::string text = "stale";
        NVRESULT result = S_OK;
        try
        {
            c.raise();
        }
        catch (...)
        {
            // This must run inside the catch block, where the exception is still current.
            result = CurrentExceptionResult(text);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(text, c.text);
    }
}
} // namespace

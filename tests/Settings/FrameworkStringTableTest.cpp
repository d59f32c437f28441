/*
 * Checks the framework string table that GetFrameworkStringTable hands out. It tests that every
 * call shares one instance with its starting languages, that a miss leaves the output alone, and
 * that the table holds the expected ids with texts in nine languages. It also checks that
 * untranslated ids fall back through the second language, that each id is registered once in
 * gStringIDs, and that chosen texts match byte for byte. TextIn changes the shared table's
 * language only for the time of one lookup.
 */
#include "Settings/FrameworkStringTable.h"
#include "tests/support/StringPrinting.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using namespace NV;
using WString = StringT<wchar_t, char>;

// Builds the std::string with an explicit length, so the narrow form is compared byte for byte
// with the literals below.
std::string Utf8(const WString& s)
{
    const auto bytes = s.ToCharString();
    return std::string(bytes.GetBuffer(), static_cast<std::size_t>(bytes.GetLength()));
}

// The text of id in language, read through a table set to that language.
std::string TextIn(std::uint32_t language, const wchar_t* id)
{
    // The table is shared by every caller (see the first test), so the language is restored after
    // the lookup, or later lookups would answer in it.
    RCPtr<LStringTable> table = GetFrameworkStringTable();
    const std::uint32_t saved = table->mLanguage;
    table->mLanguage = language;
    WString text;
    // A failed lookup names the language, which points at the case that failed.
    EXPECT_TRUE(table->GetString(id, text)) << language;
    table->mLanguage = saved;
    return Utf8(text);
}

TEST(FrameworkStringTable, EveryCallSharesOneTableThatAnswersInEnglish)
{
    RCPtr<LStringTable> first = GetFrameworkStringTable();
    RCPtr<LStringTable> second = GetFrameworkStringTable();
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->mLanguage, 0u);
    // The second language is the one the fallback checks below land on when the first has no text.
    EXPECT_EQ(first->mSecondLanguage, 9u);

    WString text;
    EXPECT_TRUE(first->GetString(L"EDIT_CUT", text));
    EXPECT_EQ(text, "Cut");
    // A miss returns false and leaves the output untouched, so it still holds "Cut".
    EXPECT_FALSE(first->GetString(L"EDIT_UNKNOWN", text));
    EXPECT_EQ(text, "Cut");

    // A full identifier that the table does not hold falls back to English.
    EXPECT_EQ(TextIn(0x0404, L"STARTUP_ERROR_CAPTION"), "Error");
    // 0x7C04, by contrast, is one of the nine languages held, so it answers with its own text.
    EXPECT_EQ(TextIn(0x7C04, L"STARTUP_ERROR_CAPTION"), "錯誤");
}

TEST(FrameworkStringTable, HoldsThirtyFiveIdsInNineLanguagesAndTheUntranslatedInEnglishRegisteredOnce)
{
    RCPtr<LStringTable> table = GetFrameworkStringTable();
    Array<Pair<WString, WString>> pairs;
    // Returns 0 on success and lists one pair per id.
    ASSERT_EQ(table->GetAllEntries(pairs), 0);
    // The skin editor's spreadsheet and export messages have no translations yet.
    const std::set<std::string> untranslated = {
        "SPREADSHEET_ERROR_CAPTION",   "SPREADSHEET_READ_FAILED",      "SPREADSHEET_WRITE_FAILED",
        "EXPORT_ERROR_CAPTION",        "EXPORT_SAVE_FAILED",           "EXPORT_GENERATOR_FAILED",
        "EXPORT_NEEDS_APP_EDITOR",     "SPREADSHEET_TOO_LARGE",        "SPREADSHEET_NO_ROWS",
        "SPREADSHEET_CUT_AT_NUL",      "SPREADSHEET_NO_HEADER",        "SPREADSHEET_NOT_UNICODE",
        "SPREADSHEET_ROWS_UNREAD",     "SPREADSHEET_NAMES_UNWRITABLE", "SPREADSHEET_ROWS_WRONG_WIDTH",
        "SPREADSHEET_COLUMNS_UNNAMED", "SPREADSHEET_IDS_REPEATED",     "SPREADSHEET_ROWS_MALFORMED",
        "SPREADSHEET_ROWS_UNMATCHED",  "SPREADSHEET_LIST_MORE"};
    // With the twenty untranslated ids this comes to 55 entries.
    ASSERT_EQ(pairs.GetCount(), 35u + untranslated.size());
    // These five are in sorted order, which pins the order of the listing.
    const char* firstIds[] = {"EDIT_COPY", "EDIT_CUT", "EDIT_DELETE", "EDIT_PASTE", "ERRORPNG_END_OF_WRITE"};
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(pairs.GetAt(i)->first, firstIds[i]);

    for (std::uint32_t i = 0; i < pairs.GetCount(); ++i)
    {
        const WString& id = pairs.GetAt(i)->first;
        NamedStringMap entry;
        // Every entry is reached by its id, and none carries help text.
        ASSERT_TRUE(table->GetEntry(id.GetBuffer(), entry));
        EXPECT_TRUE(entry.helpText.IsEmpty());
        if (untranslated.count(Utf8(id)) != 0)
        {
            // An untranslated id holds one text, under key 9; texts.at throws if that key is
            // absent, and the test reports the exception as a failure.
            ASSERT_EQ(entry.texts.size(), 1u) << id;
            EXPECT_FALSE(entry.texts.at(9).IsEmpty()) << id;
            // Asking in language 7 returns that single text, so the lookup falls back to the
            // second language.
            EXPECT_EQ(TextIn(7, id.GetBuffer()), Utf8(entry.texts.at(9))) << "German falls back to English";
        }
        else
        {
            // A translated id holds exactly these nine keys.
            ASSERT_EQ(entry.texts.size(), 9u) << id;
            for (std::uint32_t language : {9u, 10u, 7u, 17u, 12u, 16u, 18u, 0x7C04u, 4u})
                EXPECT_FALSE(entry.texts.at(language).IsEmpty()) << id << " " << language;
        }

        // Counts the id in the global id list, so registering the table adds each id once and no
        // more.
        int registered = 0;
        for (std::uint32_t k = 0; k < gStringIDs.GetCount(); ++k)
            registered += *gStringIDs.GetAt(k) == id ? 1 : 0;
        EXPECT_EQ(registered, 1) << id;
    }
}

TEST(FrameworkStringTable, TextsMatchByteForByte)
{
    struct Case
    {
        std::uint32_t language;
        const wchar_t* id;
        const char* text;
    };
    // The cases cover all nine languages and include format markers, the double space before a
    // second sentence, a trailing space, and both an ellipsis character and three dots, so any
    // change in the stored bytes shows.
    const Case cases[] = {
        {9, L"EXCEPTION_ID",
         "The application has encountered Error ID %d.  Please contact Norvale Technical Support."},
        {17, L"EXCEPTION_ID",
         "アプリケーションでエラーID %d が発生しました。  Norvale テクニカル サポートにご連絡ください。"},
        {10, L"EXCEPTION_ID",
         "La aplicación devolvió un error. ID: %d.  Ponte en contacto con el soporte técnico de Norvale."},
        {18, L"STARTUP_ERROR", "어플리케이션 시작 도중에 오류가 발생하여 종료됩니다. "},
        {4, L"STARTUP_ERROR", "该应用程序在启动中遇到问题，将会立即关闭。"},
        {12, L"REDO_IN_PROGRESS", "Rétablissement en cours…"},
        {7, L"UNDO_IN_PROGRESS", "Rückgängig wird ausgeführt..."},
        {10, L"ERRORPNG_NOT_PNG", "[read_png_file] El archivo %s no se reconoce como  PNG"},
        {0x7C04, L"ERRORPNG_OPEN_FOR_WRITING", "[read_png_file] 無法開啟檔案 %s 以寫入"},
        {17, L"ERRORPNG_INIT_IO", "init_io中の [read_png_file] エラー"},
        {9, L"GL_ERROR_MESSAGE_GET_PROC_ADDRESS",
         "wglGetProcAddress(\"wglGetExtensionsStringARB\") failed with error %d: %s."},
        {0x7C04, L"GL_ERROR_MESSAGE_GET_PROC_ADDRESS",
         "wglGetProcAddress(\"wglGetExtensionsStringARB\") 失敗並出現錯誤 %d：%s。"},
        {18, L"GL_ERROR_MESSAGE_CREATE_CONTEXT", "CreateContext을(를) 실패했습니다."},
        {16, L"GL_ERROR_UPDATE_DRIVER",
         "È possibile tentare di risolvere questo problema aggiornando i driver della scheda video, con "
         "l'ultima versione fornita dal produttore."},
        {4, L"SECONDS_SINGULAR", "秒钟"},
        {4, L"SECONDS_PLURAL", "秒"},
        {12, L"HOURS_PLURAL", "heures"},
        {18, L"REMAINING", "남은 시간"},
        {9, L"GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT", "ChoosePixelFormat failed."},
    };
    // The language is streamed with a failure, since several cases share an id.
    for (const Case& c : cases)
        EXPECT_EQ(TextIn(c.language, c.id), c.text) << c.language;
}
} // namespace

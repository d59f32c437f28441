#pragma once
// XmlSkinStorageBackend: the XML form of the application descriptor, which the control factory
// reads when the JSON descriptor cannot be loaded. Two kinds of document are read, each in one
// expat pass over the whole source: string-table documents ("StringTable", "String" and
// "Locale" elements) fill string tables keyed by the two parts of their id, and a skin document
// ("Colorizers", "Parts", "Looks", "LookLists", "Skins") builds colorizers, parts, looks, look
// lists and one top-level control descriptor per top-level "Skin" into the skin model.
//
// Elements check no nesting: each uses the state the elements before it left (the current
// control, look, look list, string table, and the name maps), so a definition must come before
// what names it, and an element whose state is missing is ignored. Missing attributes make an
// element be ignored too, except on a "SubControl", whose missing "Class" or "Name" ends the
// parse. What was built before a failure stays, in the model and in the maps; a second load adds
// to what the first one read.
//
// A look is built element by element between its definition's start and end tags; meanwhile the
// pending-look slot (PendingLook.h) holds it, so that no look handle is made on a half-built
// look, and only its end tag registers it with the model.
//
// "SubControl" elements nest at most kMaxNesting deep: a deeper one ends the parse, so that no
// tree is built deeper than a real skin ever is. Elements of other names may nest as they like;
// they open no level of the model.
//
// Source names beginning with "::" are resources of type NVXML; others are files. Image names of
// parts are lower-cased unless a skin root folder is set; a file in a source folder is found
// whatever the case of its name on disk. An image name that would leave the folder it is looked
// for in (absolute, or with a ".." component) ends the parse.
#include "Platform/NVResult.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LCreateParamTable.h"
#include "SkinModel/LDockedPart.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LSkinDescriptor.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "Utilities/Graphics/LColorizer.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace NV
{
class XmlSkinStorageBackend
{
public:
    using String = StringT<wchar_t, char>;
    // An element's attributes as the parser hands them: name and value pairs of UTF-8 texts,
    // looked up by name and converted only when a getter asks for that value (most elements are
    // asked for a few of many names, and most of the names asked for are absent). Of two equal
    // names the first one counts. A caller that builds an element itself gives wide pairs, which
    // the attributes keep.
    class Attributes
    {
    public:
        Attributes() = default;
        // A view of the parser's array, which ends with a null name; it must outlive the view.
        explicit Attributes(const char* const* utf8Pairs) : mUtf8Pairs(utf8Pairs) {}
        Attributes(std::initializer_list<std::pair<String, String>> pairs) : mWidePairs(pairs) {}
        // One value as it is held: the parser's UTF-8 text, or wide text (the other one null).
        struct Value
        {
            const char* utf8 = nullptr;
            const wchar_t* wide = nullptr;
            // Whether the value is exactly that text.
            bool Is(const wchar_t* text) const;
            String ToString() const;
        };
        // The value of the attribute of that name; false with value unchanged when there is none.
        bool Find(const wchar_t* name, Value& value) const;
        bool Get(const wchar_t* name, String& value) const;

    private:
        // An element with a few attributes is searched in turn; one with more (a sub-control
        // has some thirty, and is asked for some forty names, most of them absent) gets an index
        // of its names by hash at its first lookup.
        static constexpr std::size_t kIndexFrom = 8;
        static constexpr std::size_t kIndexUpTo = 64;
        static constexpr std::size_t kSlots = 2 * kIndexUpTo;
        void Index() const;

        const char* const* mUtf8Pairs = nullptr;
        std::vector<std::pair<String, String>> mWidePairs;
        mutable bool mIndexed = false;
        mutable bool mHashed = false;
        // Each slot: 1 + the index of a pair, or 0 for none.
        mutable std::uint8_t mSlots[kSlots];
    };
    // Keyed by the two parts of a "StringTable" id.
    using StringTables = LControlDescriptor::OwnedStringTables;
    using Skins = RCPtrArray<LControlDescriptor>;
    using LookList = LSkinDescriptor::LookList;

    // The largest "NumLooks" a look list is made with; a larger one is refused like a negative
    // one rather than allocating whatever a document asks for.
    static constexpr std::int32_t kMaxLooks = 65535;
    // The deepest nesting of "SubControl" elements a document may have.
    static constexpr std::size_t kMaxNesting = 100;

    explicit XmlSkinStorageBackend(const String& applicationName);
    XmlSkinStorageBackend(const XmlSkinStorageBackend&) = delete;
    XmlSkinStorageBackend& operator=(const XmlSkinStorageBackend&) = delete;
    ~XmlSkinStorageBackend();

    // "::" stays as it is; any other name gets a separator unless it ends with one.
    void SetSourceName(const String& name);
    const String& GetSourceName() const { return mSourceName; }
    const String& GetApplicationName() const { return mApplicationName; }

    // The application strings, then the framework strings into the same tables; stops at the
    // first source that fails. The third source is not used.
    NVRESULT LoadStringTables(const String& applicationSource, const String& frameworkSource,
                              const String& unused);
    // One string-table document: the read's failure, E_FAIL for malformed XML, or S_OK.
    NVRESULT LoadStringTable(const String& source);
    // One skin document. The image names are those of this load; the skins are appended.
    NVRESULT LoadSkins(const String& source);
    // One expat pass over the bytes, skipping the document's first element. E_FAIL for no bytes,
    // malformed XML or an element that ends the parse; else S_OK. Sub-controls still open when
    // it ends are closed: the next pass starts outside any.
    NVRESULT ParseBuffer(const std::uint8_t* bytes, std::size_t length);

    const StringTables& GetStringTables() const { return mStringTables; }
    const Skins& GetSkins() const { return mSkins; }
    // The image and mask names of the last LoadSkins, sorted by code units.
    StringArrayT<wchar_t, char> GetImageNames() const;
    // With a skin root folder, the skin root's image of that name (JsonSkinStorageBackend);
    // else, for a resource source, the source name and the name; else the file in the source
    // folder, matched ignoring case when no file has exactly that name.
    String GetImagePath(const String& name) const;

    // The attribute getters: false with the output unchanged when the attribute is absent.
    static bool GetStringAttribute(const Attributes& attributes, const wchar_t* name, String& value);
    // True only for exactly "True".
    static bool GetBoolAttribute(const Attributes& attributes, const wchar_t* name, bool& value);
    static bool GetFloatAttribute(const Attributes& attributes, const wchar_t* name, float& value);
    // "0x" (lower-case x) and up to four hexadecimal digits, else decimal as TextToInt.
    static bool GetIntAttribute(const Attributes& attributes, const wchar_t* name, std::int32_t& value);
    // Decimal only, as TextToInt.
    static bool GetDecimalAttribute(const Attributes& attributes, const wchar_t* name, std::int32_t& value);

    // The number conversions of attribute texts, independent of the C locale. Every character
    // they read is ASCII, so the getters read the parser's UTF-8 text as it is. TextToInt: leading
    // blanks, a sign, then decimal digits up to the first other character (0 without any;
    // saturated at the ends of the int32 range). TextToDouble: leading blanks, a sign, then the
    // longest decimal number (0 without one).
    static std::int32_t TextToInt(const String& text);
    static double TextToDouble(const String& text);
    // A "Locale" id: hexadecimal after "0x" or "0X" when the text is longer than two
    // characters, else decimal with an optional "-"; the longest valid prefix counts; 0 for no
    // digit or a value outside int32.
    static std::int32_t ParseLocaleId(const String& text);
    // An attribute read as ParseLocaleId reads its text.
    static bool GetLocaleIdAttribute(const Attributes& attributes, const wchar_t* name, std::int32_t& value);

    // The element handlers of both document kinds (see the header comment). Names and text are
    // UTF-8, as the parser hands them.
    void XMLStartElement(std::string_view name, const Attributes& attributes);
    void XMLEndElement(std::string_view name);
    void XMLCharacterData(std::string_view piece);

    // The expat callbacks, with the back-end as user data. A handler's exception stops the
    // parser and is raised again once expat has returned.
    static void XMLStartElementThunk(void* userData, const char* name, const char** attributes);
    static void XMLEndElementThunk(void* userData, const char* name);
    static void XMLCharacterData(void* userData, const char* text, int length);

private:
    // Skins mode.
    void StartSkin(const Attributes& attributes);
    void StartSubControl(const Attributes& attributes);
    void ApplyLayoutAttributes(const Attributes& attributes, bool hasClass, LLayoutDescriptor& layout);
    void ApplyFontAttributes(const Attributes& attributes, LFontDescriptor& font);
    void StartFontTranslation(const Attributes& attributes);
    void StartLookList(const Attributes& attributes);
    void StartLookDefinition(const Attributes& attributes);
    void StartLookReference(const Attributes& attributes);
    void StartClientPart(const Attributes& attributes);
    void StartTextProperties(const Attributes& attributes);
    void StartNonClientPart(const Attributes& attributes);
    void StartPart(const Attributes& attributes);
    void StartColorizer(const Attributes& attributes);
    void EndSubControl();
    void EndLookDefinition();
    void EndNonClientParts();
    void EndCreateParam();
    // String-table mode.
    void StartStringTable(const Attributes& attributes);
    void StartLocale(const Attributes& attributes);

    // The part of that name in the parts map; empty when there is none.
    RCPtr<LVisualPartDescriptor> FindPart(const String& name) const;
    // An image or mask file name as parts use it: lower-cased unless a skin root is set, and
    // recorded among the image names. Answers the resolved path. Raises for a name that would
    // leave the folder it is looked for in.
    String ResolveImage(const String& file);
    // Ends the look definition still open after a parse that stopped inside it: the slot is freed
    // and the half-built look is never registered.
    void AbandonLookDefinition();

    std::vector<RCPtr<LControlDescriptor>> mControlStack;
    String mSourceName;
    String mApplicationName;
    std::int32_t mCurrentLocaleId = -1;
    StringTables mStringTables;
    Skins mSkins;
    std::int32_t mCurrentSkinIndex = 0;
    bool mSkipRoot = false;
    bool mStringTableMode = false;
    bool mInParameter = false;
    RCPtr<LStringTable> mCurrentStringTable;
    String mCurrentId;
    bool mCollectingText = false;
    // The text that the open "Locale" element made, until the next element starts or ends.
    String* mLocaleText = nullptr;
    String mParameterType;
    // The value of the open "CreateParam", gathered over expat's pieces and set at its end tag.
    String mParameterText;
    bool mParameterHasText = false;
    RCPtr<LControlDescriptor> mCurrentControl;
    RCPtr<LLookDescriptor> mCurrentLook;
    // The base of the open look definition; empty outside one.
    RCPtr<LLookDescriptorBase> mPendingLook;
    RCPtr<LDockedPart> mCurrentClientPart;
    LNonClientList::DockedParts mDockedParts;
    String mNonClientListName;
    RCPtr<LookList> mCurrentLookList;
    RCPtr<LCreateParamTable> mCurrentParameterTable;
    std::map<String, RCPtr<LColorizer>> mColorizers;
    std::map<String, RCPtr<LVisualPartDescriptor>> mParts;
    std::map<String, RCPtr<LLookDescriptor>> mLooks;
    std::map<String, RCPtr<LookList>> mLookLists;
    bool mInLooks = false;
    String mFontFamily;
    float mFontSize = 0;
    std::int32_t mFontStyle = -1;
    bool mFontInheritsFromParent = false;
    bool mFontSizeIsRelative = false;
    std::map<String, String> mFontTranslations;
    // Unset until a "FontLocale" gives one, so that no translation applies before.
    std::optional<std::int32_t> mFontLocaleId;
    // The image names of the last LoadSkins, each with its resolved path: parts share a few
    // images, and each new name looks for its file on the disk.
    std::map<String, String> mImagePaths;

    // The running parse and the first exception a handler raised in it.
    void* mParser = nullptr;
    std::exception_ptr mHandlerError;
};
} // namespace NV

/*
 * Tests the tree node that holds plist-format XML data: navigating and building it with Find
 * paths, tracking dirty and volatile state, sharing children between containers, writing it with
 * Write and loading it with LoadBuffer. Writing goes through an XNode::Output whose PutBytes
 * receives the text piece by piece; the two outputs here collect the text or fail after a set
 * number of pieces. Parse and Written wrap the loader and writer so most tests compare whole
 * documents. Round trips, malformed input, depth limits and allocation failures check that what
 * the writer produces the reader accepts, and the reverse.
 */
#include "Settings/XNode.h"
#include "tests/Settings/FailingAllocation.h"

#include <gtest/gtest.h>

#include <new>

#include <memory>
#include <string>

namespace
{
// Gathers every piece Write hands over into one string and reports success for each.
struct StringOutput : XNode::Output
{
    std::string text;
    int PutBytes(const char* bytes, std::size_t length) override
    {
        text.append(bytes, length);
        return 0;
    }
};

// Accepts a fixed number of pieces, then fails with code 28.
struct FailingOutput : XNode::Output
{
    // Counts down once per call; once it is zero or below, every later call fails.
    int piecesLeft;
    std::string text;
    explicit FailingOutput(int pieces) : piecesLeft(pieces) {}
    int PutBytes(const char* bytes, std::size_t length) override
    {
        // With 2 pieces, calls one and two append and return 0; call three sees 0, returns 28 and
        // appends nothing.
        if (piecesLeft-- <= 0)
            return 28;
        text.append(bytes, length);
        return 0;
    }
};

// Writes with the given options and fails the test if Write reports anything but 0; the text is
// returned either way.
std::string Written(const XNode& node, std::uint16_t options = 0)
{
    StringOutput out;
    EXPECT_EQ(node.Write(out, options), 0);
    return out.text;
}

// The third argument of LoadBuffer is always nullptr here; a non-null errorNode receives the load
// error message.
std::unique_ptr<XNode> Parse(const std::string& text, XNode* errorNode = nullptr)
{
    return XNode::LoadBuffer(text.data(), text.size(), nullptr, errorNode);
}

// Gives "<null>" for a missing node so a failed comparison prints a readable key instead of
// dereferencing null.
std::string Key(const XNode* node)
{
    return node ? std::string(node->GetKey()) : "<null>";
}

TEST(XNode, KeyHashAndCaseBlindComparison)
{
    // HashKey gives the same value for keys differing only in letter case, and 0 for the empty
    // key.
    EXPECT_EQ(XNode::HashKey("ab"), 9800u);
    EXPECT_EQ(XNode::HashKey("AB"), 9800u);
    EXPECT_EQ(XNode::HashKey(""), 0u);

    struct Case
    {
        const char* key;
        const char* path;
        bool found;
    };
    // The non-letter pairs, such as "@" and "`", also differ only in bit 0x20, so the comparison
    // folds them as it folds case; keys of unequal length never match.
    const Case cases[] = {
        {"aBC", "Abc", true},
        {"@x", "`X", true},
        {"a_b",
         "A\x7f"
         "B",
         true},
        {"a\\b", "a|b", true},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"abc", "abd", false},
        {"K\xc3\xa4", "k\xc3\xa4", true},
    };
    for (const Case& c : cases)
    {
        XNode root(XNode::kDictionary);
        XNode* child = root.NewChild(XNode::kInteger);
        child->SetKey(c.key);
        // The key is set after the child is made, and Find must reach it through the differently
        // written path.
        EXPECT_EQ(root.Find(c.path) == child, c.found) << c.key << " / " << c.path;
    }
}

TEST(XNode, FindWithoutCreatingWalksNamesAndIndexes)
{
    auto root = Parse("<dict><key>a</key><dict><key>list</key><array><string>x</string><dict><key>deep</key>"
                      "<integer>4</integer></dict></array></dict><key>b</key><integer>1</integer></dict>");
    ASSERT_TRUE(root);
    // A null or empty path names the node itself.
    EXPECT_EQ(root->Find(nullptr), root.get());
    EXPECT_EQ(root->Find(""), root.get());
    EXPECT_EQ(root->Find("a.list[1].deep")->GetInt(), 4);
    EXPECT_EQ(root->Find("A.LIST[0]")->GetStringText(), "x");
    // An index counts all children in order, so in this dictionary "[1]" is the second value, b.
    EXPECT_EQ(root->Find("[1]")->GetInt(), 1); // an index selects keyed children too
    // Repeated dots are skipped and a name may follow "]" directly.
    EXPECT_EQ(root->Find("a..list[1]deep")->GetInt(), 4);
    // Each missing path ends at a name or index that is not there, including an index one past the
    // last element.
    for (const char* missing : {"c", "a.list[2]", "b.x", "a.list[0].y", "a.nothing[0]"})
        EXPECT_EQ(root->Find(missing), nullptr) << missing;
    // Lookup alone never marks anything dirty.
    EXPECT_FALSE(root->IsDirty());
}

TEST(XNode, FindCreatesWhatIsMissing)
{
    // x[1] on an empty dictionary: an array of two empty dictionaries, the second returned.
    XNode root(XNode::kDictionary);
    // x does not exist, so Find makes it an array and fills indexes 0 and 1 with empty
    // dictionaries.
    XNode* second = root.Find("x[1]", XNode::kFindCreate);
    ASSERT_NE(second, nullptr);
    XNode* x = root.Find("x");
    ASSERT_EQ(x->GetKind(), XNode::kArray);
    EXPECT_EQ(x->CountChildren(), 2u);
    EXPECT_EQ(x->GetChildAt(1), second);
    // Written format: one tab per level, a key and its value on one line, and empty containers as
    // self-closing tags.
    EXPECT_EQ(Written(root),
              "<dict>\n\t<key>x</key><array>\n\t\t<dict/>\n\t\t<dict/>\n\t</array>\n</dict>\n");

    // A path through a value of another kind replaces that value.
    XNode* text = root.Find("s", XNode::kFindCreate);
    text->SetString("old");
    // s held a string, so going through it turns s into a dictionary with a new child t.
    XNode* inner = root.Find("s.t", XNode::kFindCreate);
    EXPECT_EQ(root.Find("s")->GetKind(), XNode::kDictionary);
    EXPECT_EQ(root.Find("s.t"), inner);
    root.Find("n", XNode::kFindCreate)->SetInt(3);
    // n held the integer 3; index 2 turns it into an array of three elements.
    root.Find("n[2]", XNode::kFindCreate);
    EXPECT_EQ(root.Find("n")->GetKind(), XNode::kArray);
    EXPECT_EQ(root.Find("n")->CountChildren(), 3u);

    // A name on an array root drops the elements and makes it a dictionary.
    XNode array(XNode::kArray);
    array.NewChild(XNode::kString);
    // The existing string element is dropped; the only child afterwards is the new named one,
    // which has no kind yet.
    XNode* named = array.Find("name", XNode::kFindCreate);
    EXPECT_EQ(array.GetKind(), XNode::kDictionary);
    EXPECT_EQ(array.CountChildren(), 1u);
    EXPECT_EQ(Key(named), "name");
    EXPECT_EQ(named->GetKind(), XNode::kNone);

    // An index into a dictionary that has children appends empty dictionaries to it.
    XNode dict(XNode::kDictionary);
    dict.NewChild(XNode::kInteger)->SetKey("k");
    // One keyed child plus two appended dictionaries makes three, and the last one is returned.
    XNode* appended = dict.Find("[2]", XNode::kFindCreate);
    EXPECT_EQ(dict.GetKind(), XNode::kDictionary);
    EXPECT_EQ(dict.CountChildren(), 3u);
    EXPECT_EQ(appended->GetKind(), XNode::kDictionary);

    // An empty slot inside an array is not filled.
    XNode slots(XNode::kArray);
    slots.Resize(3);
    // Resize leaves empty slots; Find creates nothing in one and returns nullptr.
    EXPECT_EQ(slots.Find("[1]", XNode::kFindCreate), nullptr);
    EXPECT_EQ(slots.CountChildren(), 3u);
}

TEST(XNode, FindRemovesWithOptionFour)
{
    auto root =
        Parse("<dict><key>a</key><integer>1</integer><key>b</key><array><true/><false/></array></dict>");
    ASSERT_TRUE(root);
    // Removal returns nullptr once the node is gone.
    EXPECT_EQ(root->Find("a", XNode::kFindRemove), nullptr);
    EXPECT_EQ(root->Find("a"), nullptr);
    // Removing element 0 shifts the false value into its place.
    EXPECT_EQ(root->Find("b[0]", XNode::kFindRemove), nullptr);
    EXPECT_EQ(root->Find("b")->CountChildren(), 1u);
    EXPECT_FALSE(root->Find("b[0]")->GetBool());
    // Removal marks the root dirty.
    EXPECT_TRUE(root->IsDirty());
    EXPECT_EQ(root->Find("", XNode::kFindRemove), root.get()); // no container to leave
}

TEST(XNode, VolatileNodesAreNeitherStoredNorMarkedDirty)
{
    XNode root(XNode::kDictionary);
    // The created node is flagged volatile, and creating it does not make the root dirty.
    XNode* node = root.Find("temp", XNode::kFindCreateVolatile);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->GetFlags() & XNode::kVolatile);
    EXPECT_FALSE(root.IsDirty());
    // Even a value change on a volatile node sets no dirty state.
    node->SetInt(5);
    EXPECT_FALSE(node->IsDirty());
    EXPECT_FALSE(root.IsDirty());

    // A plain write skips volatile nodes; kWriteVolatile includes them and kWriteMarks adds the
    // volatile attribute.
    EXPECT_EQ(Written(root), "<dict/>\n");
    EXPECT_EQ(Written(root, XNode::kWriteVolatile),
              "<dict>\n\t<key>temp</key><integer>5</integer>\n</dict>\n");
    EXPECT_EQ(Written(root, XNode::kWriteVolatile | XNode::kWriteMarks),
              "<dict>\n\t<key>temp</key><integer volatile=\"true\">5</integer>\n</dict>\n");

    // Only the last segment and array filling are volatile; what leads there is stored.
    root.Find("kept.list[1]", XNode::kFindCreateVolatile);
    // kept and list are stored containers; only the filled element 0 and the target element 1 are
    // volatile, so list is written empty.
    EXPECT_FALSE(root.Find("kept")->GetFlags() & XNode::kVolatile);
    EXPECT_TRUE(root.Find("kept.list[0]")->GetFlags() & XNode::kVolatile);
    EXPECT_EQ(Written(root),
              "<dict>\n\t<key>kept</key><dict>\n\t\t<key>list</key><array/>\n\t</dict>\n</dict>\n");
}

TEST(XNode, ChangesMarkTheContainersAbove)
{
    auto root = Parse("<dict><key>a</key><dict><key>b</key><integer>2</integer></dict>"
                      "<key>c</key><string>x</string></dict>");
    ASSERT_TRUE(root);
    XNode* b = root->Find("a.b");
    // Setting the value it already holds leaves the tree clean.
    b->SetInt(2); // the same value changes nothing
    EXPECT_FALSE(root->IsDirty());
    b->SetInt(3);
    EXPECT_TRUE(b->IsDirty());
    // A real change marks the node and each container up to the root, but not siblings such as c.
    EXPECT_TRUE(root->Find("a")->IsDirty());
    EXPECT_TRUE(root->IsDirty());
    EXPECT_FALSE(root->Find("c")->IsDirty());

    // Clearing from the root clears every node below it, so b is clean again.
    root->SetDirty(false);
    EXPECT_FALSE(b->IsDirty());
    EXPECT_FALSE(root->IsDirty());
    // With nothing dirty, kWriteMarks writes no attributes.
    EXPECT_EQ(Written(*root, XNode::kWriteMarks),
              "<dict>\n\t<key>a</key><dict>\n\t\t<key>b</key><integer>3</integer>\n\t</dict>\n"
              "\t<key>c</key><string>x</string>\n</dict>\n");
    root->Find("c")->SetString("y");
    // The changed string and the root get dirty="true"; the untouched a does not.
    EXPECT_EQ(Written(*root, XNode::kWriteMarks),
              "<dict dirty=\"true\">\n\t<key>a</key><dict>\n\t\t<key>b</key><integer>3</integer>\n\t</dict>\n"
              "\t<key>c</key><string dirty=\"true\">y</string>\n</dict>\n");
}

TEST(XNode, SharedChildLivesUntilItsLastContainerLetsGo)
{
    auto first = std::make_unique<XNode>(XNode::kArray);
    XNode second(XNode::kArray);
    XNode* shared = first->NewChild(XNode::kString);
    shared->SetString("shared");
    // AddChild puts the same node into a second container, so its container count is 2.
    second.AddChild(shared);
    EXPECT_EQ(shared->GetContainerCount(), 2);
    // Destroying the first container drops the count to 1 while the node lives on in second.
    first.reset();
    EXPECT_EQ(shared->GetContainerCount(), 1);
    EXPECT_EQ(second.GetChildAt(0)->GetStringText(), "shared");
    second.SetAt(0, shared); // storing a node where it already is keeps it
    EXPECT_EQ(shared->GetContainerCount(), 1);
    // Storing nullptr keeps the slot, so the child count stays 1 with an empty entry.
    second.SetAt(0, nullptr);
    EXPECT_EQ(second.CountChildren(), 1u);
    EXPECT_EQ(second.GetChildAt(0), nullptr);

    // A container is never put inside itself.
    XNode* inner = second.NewChild(XNode::kArray);
    // second holds inner, so adding second to inner, inner to itself, or setting second into inner
    // would each form a cycle; all three are refused.
    inner->AddChild(&second);
    inner->AddChild(inner);
    inner->SetAt(0, &second);
    EXPECT_EQ(inner->CountChildren(), 0u);
    // second was never stored anywhere, so its container count stays 0.
    EXPECT_EQ(second.GetContainerCount(), 0);
}

TEST(XNode, WritesEachKindInItsFormat)
{
    auto root = std::make_unique<XNode>(XNode::kDictionary);
    // A root with a key writes that key before its own dictionary tag.
    root->SetKey("rootkey");
    struct Value
    {
        const char* key;
        std::uint32_t kind;
        const char* text;
    };
    const Value values[] = {
        {"s", XNode::kString, "a<b & \"c\" 'd' >"},
        {"t", XNode::kBoolean, "TRUE"},
        {"f", XNode::kBoolean, "false"},
        {"i", XNode::kInteger, "-7"},
        {"r", XNode::kReal, "2.5"},
        {"d", XNode::kData, "AAEC/w=="},
        {"k&y", XNode::kString, ""},
    };
    for (const Value& v : values)
    {
        XNode* node = root->NewChild(v.kind);
        node->SetKey(v.key);
        // Values are given as text and converted by kind: "TRUE" and "false" become booleans, and
        // "2.5" is written back with six decimals.
        node->AppendText(v.text);
    }
    root->NewChild(XNode::kArray)->SetKey("e");
    XNode* marked = root->NewChild(XNode::kInteger);
    marked->SetKey("m");
    // Marks are written as attributes only when set, visible before locked.
    marked->SetMark(XNode::kVisible, true);
    marked->SetMark(XNode::kLocked, true);
    XNode* none = root->NewChild(XNode::kNone);
    none->SetKey("none");

    // All five XML special characters are escaped, in keys as well as values.
    const std::string body = "\t<key>s</key><string>a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt;</string>\n"
                             "\t<key>t</key><true/>\n"
                             "\t<key>f</key><false/>\n"
                             "\t<key>i</key><integer>-7</integer>\n"
                             "\t<key>r</key><real>2.500000</real>\n"
                             "\t<key>d</key><data>AAEC/w==</data>\n"
                             "\t<key>k&amp;y</key><string></string>\n"
                             "\t<key>e</key><array/>\n"
                             "\t<key>m</key><integer visible=\"true\" locked=\"true\">0</integer>\n"
                             "\t"; // a node without kind leaves only its indentation
    EXPECT_EQ(Written(*root), "<key>rootkey</key><dict>\n" + body + "</dict>\n");

    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                               "<plist version=\"1.0\">\n";
    // kWriteHeader wraps the body in the XML declaration, the document type and the plist element.
    EXPECT_EQ(Written(*root, XNode::kWriteHeader), header + "<dict>\n" + body + "</dict>\n</plist>\n");

    // What was written reads back to the same text.
    auto again = Parse(Written(*root, XNode::kWriteHeader));
    ASSERT_TRUE(again);
    EXPECT_EQ(Written(*again, XNode::kWriteHeader),
              header + "<dict>\n" + body.substr(0, body.size() - 1) + "</dict>\n</plist>\n");
    EXPECT_EQ(again->Find("s")->GetStringText(), "a<b & \"c\" 'd' >");
    // The key is unescaped on reading and found case-blind.
    EXPECT_EQ(Key(again->Find("K&Y")), "k&y");

    // Files written earlier, under a private document type, still read.
    auto earlier =
        Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//PLIST//DTD PLIST 1.0//EN\" \"PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n<dict>\n\t<key>s</key><string>x</string>\n</dict>\n</plist>\n");
    ASSERT_TRUE(earlier);
    // A document type other than the one this writer emits still loads.
    EXPECT_EQ(earlier->Find("s")->GetStringText(), "x");
}

TEST(XNode, WriterStopsAtTheFirstFailedPiece)
{
    auto root = Parse("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer></dict>");
    ASSERT_TRUE(root);
    // Two pieces are accepted: the opening tag with its line end, then the whole line for a.
    FailingOutput out(2);
    // Write returns the output's failure code and also records it, together with the node being
    // written, b, on the output.
    EXPECT_EQ(root->Write(out), 28);
    EXPECT_EQ(out.mErrorCode, 28);
    EXPECT_EQ(out.text, "<dict>\n\t<key>a</key><integer>1</integer>\n");
    EXPECT_EQ(Key(out.mNode), "b");
}

TEST(XNode, EscapingKeepsEveryFileReadable)
{
    struct Case
    {
        std::string text;
        std::string escaped;
        std::string readBack;
    };
    // Each case gives the input, what AppendEscaped makes of it, and what a written and reloaded
    // string or data value holds.
    const Case cases[] = {
        {"a\r\nb", "a&#13;\nb", "a\r\nb"}, // CR survives the reader's line-end rule
        {"tab\there", "tab\there", "tab\there"},
        {std::string("x\x01y\0z", 5), "xyz", "xyz"}, // XML cannot carry these controls
        {"\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80",
         "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80"}, // well-formed UTF-8 unchanged
        {"a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b",
         "a\xef\xbf\xbd"
         "b"},                                    // malformed bytes replaced
        {"\xc3", "\xef\xbf\xbd", "\xef\xbf\xbd"}, // a sequence cut by the end
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xef\xbf\xbf", "\xef\xbf\xbd", "\xef\xbf\xbd"}, // U+FFFF is no XML character
    };
    for (const Case& c : cases)
    {
        std::string escaped;
        XNode::AppendEscaped(escaped, c.text);
        EXPECT_EQ(escaped, c.escaped);

        XNode root(XNode::kDictionary);
        // The text serves as key as well as string value, so keys go through the same escaping.
        XNode* node = root.Find(c.text.c_str(), XNode::kFindCreate);
        node->SetString(c.text);
        XNode* data = root.NewChild(XNode::kData);
        // A data node given the same raw bytes must read back the same as the string.
        data->AppendText(c.text.data(), c.text.size());
        auto back = Parse(Written(root, XNode::kWriteHeader));
        ASSERT_TRUE(back) << escaped;
        // Child 0 is the keyed string and child 1 the data node.
        EXPECT_EQ(back->GetChildAt(0)->GetStringText(), c.readBack);
        EXPECT_EQ(back->GetChildAt(1)->GetStringText(), c.readBack);
    }
}

TEST(XNode, ReadsValuesByKind)
{
    struct Case
    {
        const char* xml;
        std::uint32_t kind;
        std::int32_t integer;
        const char* text;
    };
    // Integers accept hex with 0x, octal with a leading 0, and surrounding spaces; text that is no
    // number gives 0, and a number beyond the int32 range gives 2147483647; tag names match
    // case-blind.
    const Case cases[] = {
        {"<integer>0x1F</integer>", XNode::kInteger, 31, ""},
        {"<integer>010</integer>", XNode::kInteger, 8, ""},
        {"<integer> -42 </integer>", XNode::kInteger, -42, ""},
        {"<integer>junk</integer>", XNode::kInteger, 0, ""},
        {"<integer>99999999999</integer>", XNode::kInteger, 2147483647, ""},
        {"<INTEGER>5</INTEGER>", XNode::kInteger, 5, ""},
        {"<true/>", XNode::kBoolean, 1, ""},
        {"<false/>", XNode::kBoolean, 0, ""},
        {"<TRUE></TRUE>", XNode::kBoolean, 1, ""},
        {"<string>a&amp;b&lt;c&#65;</string>", XNode::kString, 0, "a&b<cA"},
        {"<String><![CDATA[x<y]]></String>", XNode::kString, 0, "x<y"},
        {"<string/>", XNode::kString, 0, ""},
        {"<data>AAEC</data>", XNode::kData, 0, "AAEC"},
        {"<plist version=\"1.0\"><string>in plist</string></plist>", XNode::kString, 0, "in plist"},
        {"<unknown/>", XNode::kNone, 0, ""},
    };
    for (const Case& c : cases)
    {
        auto root = Parse(c.xml);
        ASSERT_TRUE(root) << c.xml;
        EXPECT_EQ(root->GetKind(), c.kind) << c.xml;
        // For booleans the integer column holds 1 or 0.
        EXPECT_EQ(c.kind == XNode::kBoolean ? std::int32_t{root->GetBool()} : root->GetInt(), c.integer)
            << c.xml;
        // Data keeps its base64 text, a plist element around a value is unwrapped to that value,
        // and an unknown tag gives a node of no kind.
        EXPECT_EQ(root->GetStringText(), c.text) << c.xml;
        // Loading leaves nodes clean.
        EXPECT_FALSE(root->IsDirty());
    }

    auto real = Parse("<real>2.9</real>");
    ASSERT_TRUE(real);
    // GetReal returns a float, hence the float comparison.
    EXPECT_FLOAT_EQ(real->GetReal(), 2.9f);
}

TEST(XNode, ReadsStructureMarksAndKeys)
{
    auto root = Parse("<?xml version=\"1.0\"?>\n<!DOCTYPE plist SYSTEM \"x.dtd\">\n<plist version=\"1.0\">\n"
                      "<DICT visible=\"TRUE\">\n\t<KEY>a&amp;b</KEY><Array locked=\"true\" visible=\"no\">\n"
                      "\t\t<integer>1</integer>\n\t\t<string>two</string>\n\t</Array>\n"
                      "\t<key>empty</key><dict/>\n</DICT>\n</plist>\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetKind(), XNode::kDictionary);
    // The top-level dictionary has no key.
    EXPECT_FALSE(root->HasKey());
    // "TRUE" turns visible on; on the array, "no" leaves visible off while locked is on.
    EXPECT_TRUE(root->GetFlags() & XNode::kVisible);
    EXPECT_EQ(root->CountChildren(), 2u);
    XNode* array = root->Find("A&B");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(Key(array), "a&b");
    EXPECT_EQ(array->GetFlags() & (XNode::kVisible | XNode::kLocked), XNode::kLocked);
    EXPECT_EQ(array->CountChildren(), 2u);
    EXPECT_EQ(array->GetChildAt(1)->GetStringText(), "two");
    EXPECT_EQ(root->Find("empty")->GetKind(), XNode::kDictionary);
}

TEST(XNode, MalformedAndTruncatedDocumentsAreRejected)
{
    const char* documents[] = {
        "",
        "   ",
        "<dict><key>a</key><string>x</dict>",
        "<dict><key>a</key><string>x</string>",
        "<dict>&undefined;</dict>",
        "<dict></dict><dict></dict>",
        "<dict><key>\xff</key></dict>",
        "plain text",
    };
    for (const char* document : documents)
    {
        XNode error;
        EXPECT_EQ(Parse(document, &error), nullptr) << document;
        // On failure the error node becomes a string naming the problem and its line.
        EXPECT_EQ(error.GetKind(), XNode::kString);
        const std::string text(error.GetStringText());
        EXPECT_EQ(text.rfind("XML Load Error \"", 0), 0u) << text;
        EXPECT_NE(text.find("\" line "), std::string::npos) << text;
    }

    XNode error;
    EXPECT_EQ(Parse("<dict>\n<key>a</key>\n<string>x</strin>\n</dict>", &error), nullptr);
    EXPECT_EQ(std::string(error.GetStringText()), "XML Load Error \"mismatched tag\" line 3");

    // Every cut of a well-formed file before its last tag ends is refused.
    XNode tree(XNode::kDictionary);
    // The tree mixes nested dictionaries, an array with a filled slot and an escaped value, so the
    // cuts fall inside every construct.
    tree.Find("a.b[1].c", XNode::kFindCreate)->SetString("text & more");
    tree.Find("n", XNode::kFindCreate)->SetInt(12);
    StringOutput out;
    tree.Write(out, XNode::kWriteHeader);
    // Cuts run up to just before the final '>'; only with that character included does the
    // document load.
    const std::size_t lastTag = out.text.rfind('>');
    for (std::size_t cut = 0; cut < lastTag; ++cut)
        EXPECT_EQ(Parse(out.text.substr(0, cut)), nullptr) << cut;
    EXPECT_NE(Parse(out.text.substr(0, lastTag + 1)), nullptr);
}

TEST(XNode, NestingBeyondTheReaderLevelsIsRefused)
{
    const auto nested = [](int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<array>";
        text += "<integer>1</integer>";
        for (int i = 0; i < depth; ++i)
            text += "</array>";
        return text;
    };
    // Exactly kMaxReadDepth nested arrays still load; the integer sits at index 0 of the innermost
    // array, reached by kMaxReadDepth "[0]" steps.
    auto deepest = Parse(nested(XNode::kMaxReadDepth));
    ASSERT_TRUE(deepest);
    std::string path;
    for (int i = 1; i < XNode::kMaxReadDepth; ++i)
        path += "[0]";
    EXPECT_EQ(deepest->Find((path + "[0]").c_str())->GetInt(), 1);

    // One level more, and a far deeper document, both fail with an error containing "too deep".
    for (int depth : {XNode::kMaxReadDepth + 1, 100000})
    {
        XNode error;
        EXPECT_EQ(Parse(nested(depth), &error), nullptr) << depth;
        EXPECT_NE(std::string(error.GetStringText()).find("too deep"), std::string::npos);
    }
}

TEST(XNode, StrayElementsNeverLeakOrCrash)
{
    // A value after the root's end through a stray plist end, and values outside any dictionary.
    for (const char* document : {"<dict><plist></plist><key>a</key><integer>1</integer></dict>",
                                 "<plist><string>a</string><string>b</string></plist>",
                                 "<string>a<dict><key>k</key><true/></dict>b</string>",
                                 "<dict><key>a</key><key>b</key><integer>1</integer></dict>"})
    {
        // Each odd document loads, and writing it and loading the result must also succeed.
        auto root = Parse(document);
        ASSERT_TRUE(root) << document;
        StringOutput out;
        root->Write(out, XNode::kWriteHeader);
        EXPECT_TRUE(Parse(out.text)) << out.text;
    }
}

// The reader's handlers run inside the XML parser's C code, which an exception must not cross.
// Memory running out in any of them (a node, a key, a text) stops the parse and raises
// std::bad_alloc from LoadBuffer, leaving nothing behind; with memory the same text reads whole.
TEST(XNode, NoMemoryInAnyReaderStepRaisesFromTheLoadAndLeavesNothing)
{
    // FailingAllocation cannot work on every build, in which case the test is skipped.
    if (!TestSupport::FailingAllocation::IsAvailable())
        GTEST_SKIP() << "this flavour's runtime owns the allocator";
    const std::string document =
        "<plist><dict><key>name</key><string>a long text that needs memory of its own</string>"
        "<key>list</key><array><integer>1</integer><true/><dict><key>k</key>"
        "<data>AAEC</data></dict></array></dict></plist>";
    // Reference writing of a load made with no allocation failure.
    const std::string whole = Written(*Parse(document.c_str()));
    std::size_t raised = 0;
    // nth counts up from 1: each pass fails the nth allocation of the load, until a pass completes
    // without reaching one.
    for (std::size_t nth = 1;; ++nth)
    {
        std::unique_ptr<XNode> root;
        bool failed = false;
        try
        {
            // The failing scope covers only the load; Failed tells whether the planned failure was
            // reached.
            TestSupport::FailingAllocation failing(nth);
            root = XNode::LoadBuffer(document.data(), document.size());
            failed = failing.Failed();
        }
        catch (const std::bad_alloc&)
        {
            // A raised bad_alloc means that allocation was hit; the loop moves on to the next one.
            ++raised;
            continue;
        }
        // No exception was raised, so no allocation may have failed, and the load must come out
        // whole.
        ASSERT_FALSE(failed) << "a failed allocation went unnoticed at " << nth;
        ASSERT_TRUE(root);
        EXPECT_EQ(Written(*root), whole);
        break;
    }
    // More than ten allocations of this document are expected to fail one by one.
    EXPECT_GT(raised, 10u);
}

TEST(XNode, LoadFileOfMissingOrEmptyFileGivesNull)
{
    // A path that cannot be opened and a null path both give nullptr.
    EXPECT_EQ(XNode::LoadFile("/nonexistent/folder/file.ini"), nullptr);
    EXPECT_EQ(XNode::LoadFile(nullptr), nullptr);
}
// The writer refuses what the reader would refuse: 63 nested containers are written and read
// back, 64 are not written at all. A tree of any depth is written, marked and freed without
// running out of stack.
TEST(XNode, TreesDeeperThanTheReaderAcceptsAreNeverWritten)
{
    // chain(n) makes a path of n names; the root and the n-1 names before the last become
    // dictionaries, so the tree has n containers with an integer at the bottom.
    const auto chain = [](int containers)
    {
        std::string path = "a";
        for (int level = 1; level < containers; ++level)
            path += ".a";
        auto root = std::make_unique<XNode>(XNode::kDictionary);
        root->Find(path.c_str(), XNode::kFindCreate)->SetInt(1);
        return root;
    };
    const auto deepest = chain(XNode::kMaxReadDepth);
    StringOutput out;
    // kMaxReadDepth containers are written and read back.
    ASSERT_EQ(deepest->Write(out, XNode::kWriteHeader), 0);
    EXPECT_NE(XNode::LoadBuffer(out.text.data(), out.text.size()), nullptr);

    const auto tooDeep = chain(XNode::kMaxReadDepth + 1);
    StringOutput refused;
    // One more container makes Write fail with kErrorTooDeep before producing any text.
    EXPECT_EQ(tooDeep->Write(refused, XNode::kWriteHeader), XNode::kErrorTooDeep);
    EXPECT_EQ(refused.text, "");

    // 100000 levels check that clearing dirty state, a refused write and destruction all complete
    // at this depth.
    auto huge = chain(100000);
    huge->SetDirty(false);
    EXPECT_FALSE(huge->IsDirty());
    EXPECT_EQ(huge->Write(refused), XNode::kErrorTooDeep);
    huge.reset();
}
} // namespace

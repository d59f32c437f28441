#include "Settings/XNode.h"

#include "Platform/FileSystem.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <utility>

namespace
{
// The three header lines, written unchanged before the tree: the standard property-list document
// type. Files written with an earlier private identifier still read (the reader ignores it).
constexpr char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                           "<plist version=\"1.0\">\n";
constexpr char kFooter[] = "</plist>\n";
// Where a failed system call left no error number.
constexpr int kGenericIoError = 5;

std::size_t LengthOf(const char* text, std::size_t length)
{
    return length != 0 || text == nullptr ? length : std::strlen(text);
}

int ErrorNumber()
{
    return errno != 0 ? errno : kGenericIoError;
}

// Bytes that differ only in the bit 0x20 are one letter in two cases (and, by the same rule,
// '@' and '`', '\\' and '|', '^' and '~', '_' and DEL).
bool SameIgnoringCase(char a, char b)
{
    return (a | 0x20) == (b | 0x20);
}

// ASCII comparison for element and attribute names, which the reader takes in any letter case.
bool NameIs(const char* name, const char* expected)
{
    for (; *name != '\0' && *expected != '\0'; ++name, ++expected)
    {
        const char c = *name >= 'A' && *name <= 'Z' ? static_cast<char>(*name - 'A' + 'a') : *name;
        if (c != *expected)
            return false;
    }
    return *name == '\0' && *expected == '\0';
}

// The decimal text of an integer, as "%ld" gives it for a 32-bit value.
std::string IntegerText(std::int32_t value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A real with six decimals, as "%f" gives it, in every locale.
std::string RealText(double value)
{
    char buffer[400]; // room for the largest double in fixed notation
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// The length of the well-formed UTF-8 sequence at the start of bytes (no overlong form, no
// surrogate, nothing above U+10FFFF), or 0.
std::size_t Utf8SequenceLength(const unsigned char* bytes, std::size_t available)
{
    const unsigned char lead = bytes[0];
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return 0;
    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return 0;
    return length;
}

// A text such as strtol takes with base 0 (decimal, "0x" hexadecimal, leading "0" octal, with
// leading white space and a sign); 0 when there is no number. Saturates at the 32-bit limits.
std::int32_t ParseInteger(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 0);
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// The decimal number at the start of text (after white space and a '+'), read the same way in
// every locale; 0 when there is none.
float ParseReal(const std::string& text)
{
    const char* first = text.c_str();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || (*first >= '\t' && *first <= '\r')))
        ++first;
    if (first < last && *first == '+')
        ++first;
    float value = 0.0f;
    if (std::from_chars(first, last, value).ec != std::errc())
        return 0.0f;
    return value;
}
} // namespace

// ---- Nodes -------------------------------------------------------------------------------------

XNode::XNode(std::uint32_t kind) : mFlags(kind & kKindMask) {}

XNode::~XNode()
{
    DropValue();
    // A node destroyed while still held leaves its containers first, so that none keeps a
    // dangling pointer.
    while (!mParents.empty())
    {
        XNode* parent = mParents.back();
        mParents.pop_back();
        parent->mChildren.erase(std::remove(parent->mChildren.begin(), parent->mChildren.end(), this),
                                parent->mChildren.end());
    }
}

XNode* XNode::NewChild(std::uint32_t kind)
{
    if (!IsContainer())
        return nullptr;
    auto node = std::make_unique<XNode>(kind);
    AddChild(node.get());
    return node.release();
}

void XNode::SetMark(std::uint32_t mark, bool on)
{
    mark &= kVisible | kLocked;
    mFlags = on ? (mFlags | mark) : (mFlags & ~mark);
}

void XNode::DropValue() noexcept
{
    mBool = false;
    mInt = 0;
    mReal = 0.0f;
    mText.clear();
    mText.shrink_to_fit();
    std::vector<XNode*> children;
    children.swap(mChildren);
    Release(this, children.data(), children.size());
}

void XNode::LetGo(XNode* node) noexcept
{
    Release(this, &node, 1);
}

namespace
{
// Takes holder out of the node's list of containers once.
void RemoveHolder(std::vector<XNode*>& parents, const XNode* holder) noexcept
{
    const auto at = std::find(parents.begin(), parents.end(), holder);
    if (at != parents.end())
        parents.erase(at);
}
} // namespace

void XNode::Release(const XNode* container, XNode* const* children, std::size_t count) noexcept
{
    // A walk down and up the tree rather than a recursion through the destructors, so that a
    // tree of any depth is freed without running out of stack, and without a list of its own
    // (which could fail to grow when memory runs out): the walk descends only into a child that
    // its container alone holds, so the way back up is that child's one entry in its parent
    // list. A child held elsewhere too is only let go of. The container of a child is only
    // compared, never read, so it may be gone by then.
    for (std::size_t i = count; i-- > 0;)
    {
        XNode* top = children[i];
        if (top == nullptr)
            continue;
        RemoveHolder(top->mParents, container);
        if (!top->mParents.empty())
            continue;
        XNode* node = top;
        for (;;)
        {
            if (!node->mChildren.empty())
            {
                XNode* child = node->mChildren.back();
                if (child != nullptr && child->mParents.size() == 1 && child->mParents.front() == node)
                {
                    node = child;
                    continue;
                }
                if (child != nullptr)
                    RemoveHolder(child->mParents, node);
                node->mChildren.pop_back();
                continue;
            }
            // Every child is gone: the node goes, and the walk returns to its container.
            if (node == top)
            {
                delete node;
                break;
            }
            XNode* parent = node->mParents.front();
            node->mParents.clear();
            parent->mChildren.pop_back();
            delete node;
            node = parent;
        }
    }
}

int XNode::SetKind(std::uint32_t kind)
{
    kind &= kKindMask;
    if (GetKind() == kind)
        return 0;
    DropValue();
    mFlags = (mFlags & ~kKindMask) | kind;
    return 1;
}

std::uint32_t XNode::HashKey(std::string_view key)
{
    // Each byte counts with the byte before it, both taken as signed 8-bit values with the case
    // bit set; the sum wraps at 32 bits. "ab" and "AB" both give 9800.
    std::uint32_t hash = 0;
    std::int32_t previous = 0;
    for (const char c : key)
    {
        const std::int32_t folded = static_cast<std::int8_t>(c) | 0x20;
        hash += static_cast<std::uint32_t>(folded + 1) * static_cast<std::uint32_t>(previous + 1);
        previous = folded;
    }
    return hash;
}

void XNode::SetKey(const char* text, std::size_t length)
{
    length = LengthOf(text, length);
    if (text == nullptr || length == 0)
    {
        mKey.clear();
        mKeyHash = 0;
        return;
    }
    mKey.assign(text, length);
    mKeyHash = HashKey(mKey);
}

bool XNode::KeyMatches(std::string_view segment, std::uint32_t hash) const
{
    return mKeyHash == hash && mKey.size() == segment.size() &&
           std::equal(segment.begin(), segment.end(), mKey.begin(), SameIgnoringCase);
}

void XNode::SetInt(std::int32_t value)
{
    if (GetKind() == kInteger && mInt == value)
        return;
    SetKind(kInteger);
    mInt = value;
    SetDirty(true);
}

void XNode::SetString(std::string_view text)
{
    DropValue();
    mFlags = (mFlags & ~kKindMask) | kString;
    mText.assign(text);
    SetDirty(true);
}

void XNode::AppendText(const char* text, std::size_t length)
{
    length = LengthOf(text, length);
    const std::string piece = text ? std::string(text, length) : std::string();
    switch (GetKind())
    {
    case kString:
        mText += piece;
        break;
    case kBoolean:
        mBool = piece.size() >= 4 && std::equal(piece.begin(), piece.begin() + 4, "true", SameIgnoringCase);
        break;
    case kInteger:
        mInt = ParseInteger(piece);
        break;
    case kReal:
        mReal = ParseReal(piece);
        break;
    case kData:
        mText = piece;
        break;
    default:
        break;
    }
    SetDirty(true);
}

std::string_view XNode::GetStringText() const
{
    return GetKind() == kString || GetKind() == kData ? std::string_view(mText) : std::string_view();
}

bool XNode::IsSelfOrAbove(const XNode* node) const
{
    if (node == this)
        return true;
    // Only a node with children can hold this one.
    if (node->mChildren.empty())
        return false;
    // Up through every container, with a list of its own rather than by recursion.
    std::vector<const XNode*> pending(mParents.begin(), mParents.end());
    std::unordered_set<const XNode*> seen;
    while (!pending.empty())
    {
        const XNode* parent = pending.back();
        pending.pop_back();
        if (parent == node)
            return true;
        if (!seen.insert(parent).second)
            continue;
        pending.insert(pending.end(), parent->mParents.begin(), parent->mParents.end());
    }
    return false;
}

void XNode::AddChild(XNode* node)
{
    // A node never holds itself or a container above it: the tree would never be freed and
    // the writer would not end.
    if (!IsContainer() || node == nullptr || IsSelfOrAbove(node))
        return;
    // Both lists or neither: a node listed as a child that does not name its container would
    // be left behind, or freed while still listed.
    node->mParents.push_back(this);
    try
    {
        mChildren.push_back(node);
    }
    catch (...)
    {
        node->mParents.pop_back();
        throw;
    }
    if (!(node->mFlags & kVolatile))
        SetDirty(true);
}

void XNode::RemoveChild(XNode* node)
{
    if (!IsContainer() || node == nullptr)
        return;
    const auto at = std::find(mChildren.begin(), mChildren.end(), node);
    if (at == mChildren.end())
        return;
    mChildren.erase(at);
    const bool markContainer = !(node->mFlags & kVolatile);
    LetGo(node);
    if (markContainer)
        SetDirty(true);
}

void XNode::SetAt(std::uint32_t index, XNode* node)
{
    if (GetKind() != kArray || (node != nullptr && IsSelfOrAbove(node)))
        return;
    if (index >= mChildren.size())
        mChildren.resize(std::size_t{index} + 1, nullptr);
    if (index < mChildren.size() && mChildren[index] == node)
        return;
    if (XNode* old = std::exchange(mChildren[index], nullptr))
        LetGo(old);
    if (node == nullptr)
        return;
    node->mParents.push_back(this);
    mChildren[index] = node;
    if (!(node->mFlags & kVolatile))
        SetDirty(true);
}

void XNode::Resize(std::uint32_t count)
{
    if (GetKind() != kArray)
        return;
    while (mChildren.size() > count)
    {
        XNode* last = mChildren.back();
        mChildren.pop_back();
        if (last)
            LetGo(last);
    }
    mChildren.resize(count, nullptr);
}

XNode* XNode::GetChildAt(std::uint32_t index) const
{
    return IsContainer() && index < mChildren.size() ? mChildren[index] : nullptr;
}

std::uint32_t XNode::CountChildren(bool includeVolatile) const
{
    if (!IsContainer())
        return 0;
    if (includeVolatile)
        return static_cast<std::uint32_t>(mChildren.size());
    return static_cast<std::uint32_t>(
        std::count_if(mChildren.begin(), mChildren.end(),
                      [](const XNode* child) { return child == nullptr || !(child->mFlags & kVolatile); }));
}

void XNode::SetDirty(bool dirty)
{
    if (dirty)
    {
        // Stops at a node that is already marked (everything above it is too) and at volatile
        // nodes, which are never stored.
        if (mFlags & (kDirty | kVolatile))
            return;
        // Walked with a list of its own, not by recursion: a tree may be deeper than the stack.
        std::vector<XNode*> pending(1, this);
        while (!pending.empty())
        {
            XNode* node = pending.back();
            pending.pop_back();
            if (node->mFlags & (kDirty | kVolatile))
                continue;
            node->mFlags |= kDirty;
            pending.insert(pending.end(), node->mParents.begin(), node->mParents.end());
        }
        return;
    }
    std::vector<XNode*> pending(1, this);
    while (!pending.empty())
    {
        XNode* node = pending.back();
        pending.pop_back();
        node->mFlags &= ~kDirty;
        for (XNode* child : node->mChildren)
            if (child)
                pending.push_back(child);
    }
}

// ---- Paths -------------------------------------------------------------------------------------
//
// A path is a list of segments: a name selects the first child of a dictionary or array whose
// key matches, "[n]" the child at position n, and "." separates names. Without a create option a
// missing step gives null. With kFindCreate (or kFindCreateVolatile, whose new nodes of the last
// segment and of array filling are volatile):
//   - a missing name is added as a new node without kind, after the node on the way has been
//     made a dictionary (a node of any other kind loses its value);
//   - a missing index fills the array with empty dictionaries up to it, after the node has been
//     made an array, unless it is a dictionary that already has children;
//   - an empty slot inside an array gives null.
// kFindRemove takes the node found out of its container and returns null.

XNode* XNode::Find(const char* path, int options)
{
    if (path == nullptr || *path == '\0')
        return this;
    const bool create = (options & (kFindCreate | kFindCreateVolatile)) != 0;
    const bool makeVolatile = (options & kFindCreateVolatile) != 0;
    XNode* current = this;
    XNode* parent = nullptr;
    const char* p = path;
    for (;;)
    {
        const char* end = p;
        while (*end != '\0' && *end != '[' && *end != '.')
            ++end;
        if (end != p)
        {
            const std::string_view segment(p, static_cast<std::size_t>(end - p));
            const std::uint32_t hash = HashKey(segment);
            XNode* found = nullptr;
            if (current->IsContainer())
                for (XNode* child : current->mChildren)
                    if (child && child->KeyMatches(segment, hash))
                    {
                        found = child;
                        break;
                    }
            if (found == nullptr)
            {
                if (!create)
                    return nullptr;
                current->SetKind(kDictionary);
                auto node = std::make_unique<XNode>(kNone);
                node->SetKey(segment.data(), segment.size());
                if (makeVolatile && *end == '\0')
                    node->mFlags |= kVolatile;
                found = node.get();
                current->AddChild(node.get());
                static_cast<void>(node.release()); // held by the container now, or freed with it
            }
            parent = current;
            current = found;
        }
        p = end;
        if (*p == '\0')
            break;
        if (*p == '.')
        {
            ++p;
            continue;
        }
        // An index.
        ++p;
        std::uint64_t n = 0;
        while (*p >= '0' && *p <= '9')
        {
            n = std::min<std::uint64_t>(n * 10 + static_cast<std::uint64_t>(*p - '0'), UINT32_MAX);
            ++p;
        }
        if (*p == ']')
            ++p;
        XNode* element = current->GetChildAt(static_cast<std::uint32_t>(n));
        if (element == nullptr)
        {
            if (!create)
                return nullptr;
            if (!(current->GetKind() == kArray ||
                  (current->GetKind() == kDictionary && !current->mChildren.empty())))
                current->SetKind(kArray);
            if (n < current->mChildren.size())
                return nullptr;
            for (std::uint64_t count = current->mChildren.size(); count <= n; ++count)
            {
                auto node = std::make_unique<XNode>(kDictionary);
                if (makeVolatile)
                    node->mFlags |= kVolatile;
                element = node.get();
                current->AddChild(node.get());
                static_cast<void>(node.release()); // held by the container now, or freed with it
            }
        }
        if (*p == '.')
            ++p;
        parent = current;
        current = element;
        if (*p == '\0')
            break;
    }
    if ((options & kFindRemove) && parent != nullptr)
    {
        parent->RemoveChild(current);
        return nullptr;
    }
    return current;
}

int XNode::CountPathLevels(const char* path)
{
    // Find's reading of a path, without the tree.
    int levels = 0;
    if (path == nullptr)
        return levels;
    for (const char* p = path; *p != '\0';)
    {
        const char* end = p;
        while (*end != '\0' && *end != '[' && *end != '.')
            ++end;
        if (end != p)
            ++levels;
        p = end;
        if (*p == '\0')
            break;
        if (*p++ == '.')
            continue;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == ']')
            ++p;
        ++levels;
        if (*p == '.')
            ++p;
    }
    return levels;
}

// ---- Writing -----------------------------------------------------------------------------------

void XNode::AppendEscaped(std::string& out, std::string_view text)
{
    constexpr char kReplacement[] = "\xEF\xBF\xBD";
    for (std::size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\r':
            // A reader turns a raw CR (and the CR of CR LF) into a line feed; the reference keeps it.
            out += "&#13;";
            break;
        case '\t':
        case '\n':
            out += static_cast<char>(c);
            break;
        default:
            if (c < 0x20)
                break; // XML has no way to carry the other control characters
            if (c < 0x80)
            {
                out += static_cast<char>(c);
                break;
            }
            {
                const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + i;
                const std::size_t length = Utf8SequenceLength(bytes, text.size() - i);
                // U+FFFE and U+FFFF are not XML characters either.
                const bool nonCharacter = length == 3 && c == 0xEF && bytes[1] == 0xBF && bytes[2] >= 0xBE;
                if (length != 0 && !nonCharacter)
                    out.append(text.data() + i, length);
                else
                    out += kReplacement;
                i += length != 0 ? length : 1;
                continue;
            }
        }
        ++i;
    }
}

bool XNode::IsWritten(std::uint16_t options) const
{
    return !(mFlags & kVolatile) || (options & kWriteVolatile);
}

int XNode::WrittenDepth(std::uint16_t options) const
{
    // The deepest nesting of dictionaries and arrays that the writer would write, walked with a
    // list of its own: a tree may be deeper than the stack.
    int deepest = 0;
    std::vector<std::pair<const XNode*, int>> pending{{this, 0}};
    while (!pending.empty())
    {
        const auto [node, above] = pending.back();
        pending.pop_back();
        if (!node->IsWritten(options) || !node->IsContainer())
            continue;
        deepest = std::max(deepest, above + 1);
        if (deepest > kMaxReadDepth)
            return deepest;
        for (const XNode* child : node->mChildren)
            if (child)
                pending.emplace_back(child, above + 1);
    }
    return deepest;
}

int XNode::Write(Output& output, std::uint16_t options) const
{
    output.mErrorCode = 0;
    output.mOptions = options;
    output.mNode = this;
    // What the reader would refuse is not written: a file that cannot be read back loses every
    // value in it.
    if (WrittenDepth(options) > kMaxReadDepth)
    {
        output.mErrorCode = kErrorTooDeep;
        return output.mErrorCode;
    }
    if (options & kWriteHeader)
    {
        output.mErrorCode = output.PutBytes(kHeader, sizeof kHeader - 1);
        if (output.mErrorCode != 0)
            return output.mErrorCode;
    }
    std::string piece;
    // Depth first with a list of open containers instead of recursion; the depth check above
    // bounds the list, but nothing here relies on it.
    struct Open
    {
        const XNode* node;
        int depth;
        std::size_t next;
    };
    std::vector<Open> open;
    if (WriteOpening(output, piece, 0, false))
        open.push_back({this, 0, 0});
    while (!open.empty() && output.mErrorCode == 0)
    {
        Open& top = open.back();
        if (top.next < top.node->mChildren.size())
        {
            const XNode* child = top.node->mChildren[top.next++];
            const int depth = top.depth + 1;
            const bool underArray = top.node->GetKind() == kArray;
            if (child && child->WriteOpening(output, piece, depth, underArray))
                open.push_back({child, depth, 0});
            continue;
        }
        top.node->WriteClosing(output, piece, top.depth);
        open.pop_back();
    }
    if ((options & kWriteHeader) && output.mErrorCode == 0)
    {
        output.mNode = this;
        output.mErrorCode = output.PutBytes(kFooter, sizeof kFooter - 1);
    }
    return output.mErrorCode;
}

bool XNode::WriteOpening(Output& output, std::string& piece, int depth, bool underArray) const
{
    const std::uint16_t options = output.mOptions;
    if (!IsWritten(options))
        return false;

    std::string attributes;
    if (mFlags & kVisible)
        attributes += " visible=\"true\"";
    if (mFlags & kLocked)
        attributes += " locked=\"true\"";
    if (options & kWriteMarks)
    {
        if (mFlags & kVolatile)
            attributes += " volatile=\"true\"";
        if (mFlags & kDirty)
            attributes += " dirty=\"true\"";
    }

    piece.clear();
    const std::uint32_t kind = GetKind();
    // The lead: indentation and, for a keyed value of a dictionary, its key on the same line.
    piece.append(static_cast<std::size_t>(depth), '\t');
    if (kind != kNone && HasKey())
    {
        const bool writeKey = depth == 0 ? !(options & kWriteHeader) : !underArray;
        if (writeKey)
        {
            piece += "<key>";
            AppendEscaped(piece, mKey);
            piece += "</key>";
        }
    }

    bool opened = false;
    switch (kind)
    {
    case kNone:
        break;
    case kString:
        piece += "<string" + attributes + ">";
        AppendEscaped(piece, mText);
        piece += "</string>\n";
        break;
    case kBoolean:
        piece += (mBool ? "<true" : "<false") + attributes + "/>\n";
        break;
    case kInteger:
        piece += "<integer" + attributes + ">" + IntegerText(mInt) + "</integer>\n";
        break;
    case kReal:
        piece += "<real" + attributes + ">" + RealText(static_cast<double>(mReal)) + "</real>\n";
        break;
    case kData:
        // Data is written as it was read; escaping changes nothing in well-formed data text and
        // keeps a stray '&' or '<' from breaking the file.
        piece += "<data" + attributes + ">";
        AppendEscaped(piece, mText);
        piece += "</data>\n";
        break;
    case kDictionary:
    case kArray:
    {
        const std::string name = kind == kDictionary ? "dict" : "array";
        const bool anyChild =
            std::any_of(mChildren.begin(), mChildren.end(),
                        [options](const XNode* child) { return child && child->IsWritten(options); });
        if (!anyChild)
        {
            piece += "<" + name + attributes + "/>\n";
            break;
        }
        piece += "<" + name + attributes + ">\n";
        opened = true;
        break;
    }
    default:
        break;
    }
    output.mNode = this;
    output.mErrorCode = output.PutBytes(piece.data(), piece.size());
    piece.clear();
    return opened && output.mErrorCode == 0;
}

void XNode::WriteClosing(Output& output, std::string& piece, int depth) const
{
    piece.assign(static_cast<std::size_t>(depth), '\t');
    piece += GetKind() == kDictionary ? "</dict>\n" : "</array>\n";
    output.mNode = this;
    output.mErrorCode = output.PutBytes(piece.data(), piece.size());
    piece.clear();
}

int XNode::OutputFile::PutBytes(const char* bytes, std::size_t length)
{
    std::string lines;
    lines.reserve(length + length / 16);
    for (std::size_t i = 0; i < length; ++i)
    {
        if (bytes[i] == '\n')
            lines += '\r';
        lines += bytes[i];
    }
    errno = 0;
    if (NV::Platform::WriteFileDescriptor(mDescriptor, lines.data(), lines.size()) !=
        static_cast<std::int64_t>(lines.size()))
        return ErrorNumber();
    return 0;
}

int XNode::SaveFile(const char* path, std::uint16_t options) const
{
    if (path == nullptr || *path == '\0')
        return ENOENT;
    // A settings file that is a link is written through to the file it leads to; the link
    // stays a link.
    const std::string target = NV::Platform::ResolveSymbolicLinks(path);
    std::uint32_t mode = NV::Platform::NewFileMode();
    if (NV::Platform::GetPathKind(target) != NV::Platform::PathKind::Missing)
    {
        // Only a regular file that this process can read and write is ever replaced: one it
        // cannot read was never loaded, and replacing it would lose every value in it.
        if (!NV::Platform::IsRegularFile(target))
            return EINVAL;
        if (!NV::Platform::CanReadAndWrite(target))
            return EACCES;
        if (!NV::Platform::GetFileMode(target, mode))
            return ErrorNumber();
    }
    // The text goes to a new file of a unique name beside the target, created exclusively, so
    // that two saves never share it and nothing planted under a guessable name is followed.
    errno = 0;
    NV::Platform::ReplacementFile file(target, ".tmp.");
    const int fd = file.GetDescriptor();
    if (fd < 0)
        return ErrorNumber();
    errno = 0;
    if (!NV::Platform::SetFileDescriptorMode(fd, mode))
        return ErrorNumber();
    OutputFile output(fd);
    int result = Write(output, static_cast<std::uint16_t>(options | kWriteHeader));
    if (result != 0)
        return result;
    if (!file.Commit())
        return ErrorNumber();
    return 0;
}

// ---- Reading -----------------------------------------------------------------------------------
//
// The reader walks the elements with one level per nesting of dictionaries and arrays. Each
// level holds the node that the next value element fills: a "key" element makes a node and gives
// it its key; the value element that follows gives it its kind and value; then the level lets it
// go, so that the next element starts a new node. "plist" makes no node of its own: the node it
// starts is the one that its first value element fills.

namespace
{
struct ReadLevel
{
    XNode* node = nullptr;
    bool takesText = false;
};

struct ReadState
{
    XML_Parser parser = nullptr;
    std::unique_ptr<XNode> root;
    // Nodes that a malformed structure left without a container (a second top-level value);
    // they are destroyed with the state.
    std::vector<std::unique_ptr<XNode>> orphans;
    int depth = 0;
    std::array<ReadLevel, XNode::kMaxReadDepth + 1> levels;
    // The character data seen since the last tag; the parser hands it over in pieces.
    std::string text;
    // Set when the reader itself refuses the document.
    const char* refusal = nullptr;
    // What a handler raised (no memory for a node or a text): an exception must not cross the
    // parser's C frames, so the handler stops the parse and LoadBuffer raises it again after.
    std::exception_ptr raised;

    // Gives the text gathered so far to the node of the current level.
    void FlushText()
    {
        if (text.empty())
            return;
        ReadLevel& level = levels[static_cast<std::size_t>(depth)];
        if (level.node && level.takesText)
        {
            if (level.node->GetKind() == XNode::kNone)
                level.node->SetKey(text.data(), text.size());
            else
                level.node->AppendText(text.data(), text.size());
        }
        text.clear();
    }

    XNode* MakeNode()
    {
        XNode* container = depth > 0 ? levels[static_cast<std::size_t>(depth - 1)].node : nullptr;
        if (container && container->IsContainer())
            return container->NewChild(XNode::kNone);
        auto node = std::make_unique<XNode>(XNode::kNone);
        XNode* made = node.get();
        if (!root)
            root = std::move(node);
        else
            orphans.push_back(std::move(node));
        return made;
    }
};

// Runs a handler's work; what it raises stops the parse and is kept for LoadBuffer.
template <class Work>
void Guarded(ReadState& state, Work&& work) noexcept
{
    if (state.raised)
        return;
    try
    {
        work();
    }
    catch (...)
    {
        state.raised = std::current_exception();
        XML_StopParser(state.parser, XML_FALSE);
    }
}

void StartElement(ReadState& state, const XML_Char* name, const XML_Char** attributes)
{
    state.FlushText();
    ReadLevel* level = &state.levels[static_cast<std::size_t>(state.depth)];
    if (level->node == nullptr)
    {
        level->node = state.MakeNode();
        level->takesText = false;
    }
    XNode* node = level->node;
    for (const XML_Char** attribute = attributes; attribute[0] && attribute[1]; attribute += 2)
        if (NameIs(attribute[0], "visible") || NameIs(attribute[0], "locked"))
            node->SetMark(NameIs(attribute[0], "visible") ? XNode::kVisible : XNode::kLocked,
                          NameIs(attribute[1], "true"));

    if (NameIs(name, "plist"))
        level->takesText = false;
    else if (NameIs(name, "key"))
        level->takesText = true;
    else if (NameIs(name, "dict") || NameIs(name, "array"))
    {
        if (state.depth >= XNode::kMaxReadDepth)
        {
            // Refused as a bad document rather than read past the levels.
            state.refusal = "nesting of dict and array elements too deep";
            XML_StopParser(state.parser, XML_FALSE);
            return;
        }
        node->SetKind(NameIs(name, "dict") ? XNode::kDictionary : XNode::kArray);
        ++state.depth;
        state.levels[static_cast<std::size_t>(state.depth)] = ReadLevel{};
    }
    else if (NameIs(name, "integer") || NameIs(name, "real") || NameIs(name, "string") ||
             NameIs(name, "data"))
    {
        node->SetKind(NameIs(name, "integer")  ? XNode::kInteger
                      : NameIs(name, "real")   ? XNode::kReal
                      : NameIs(name, "string") ? XNode::kString
                                               : XNode::kData);
        level->takesText = true;
    }
    else if (NameIs(name, "true") || NameIs(name, "false"))
    {
        node->SetKind(XNode::kBoolean);
        node->AppendText(NameIs(name, "true") ? "true" : "false");
    }
}

void XMLCALL OnStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto& state = *static_cast<ReadState*>(userData);
    Guarded(state, [&] { StartElement(state, name, attributes); });
}

void EndElement(ReadState& state, const XML_Char* name)
{
    state.FlushText();
    if ((NameIs(name, "plist") || NameIs(name, "dict") || NameIs(name, "array")) && state.depth > 0)
        --state.depth;
    ReadLevel& level = state.levels[static_cast<std::size_t>(state.depth)];
    level.takesText = false;
    // A node that has only received its key stays for the value element that follows.
    if (level.node && level.node->GetKind() != XNode::kNone)
        level.node = nullptr;
}

void XMLCALL OnEndElement(void* userData, const XML_Char* name)
{
    auto& state = *static_cast<ReadState*>(userData);
    Guarded(state, [&] { EndElement(state, name); });
}

void XMLCALL OnCharacterData(void* userData, const XML_Char* text, int length)
{
    auto& state = *static_cast<ReadState*>(userData);
    Guarded(state,
            [&]
            {
                const ReadLevel& level = state.levels[static_cast<std::size_t>(state.depth)];
                if (level.node && level.takesText && length > 0)
                    state.text.append(text, static_cast<std::size_t>(length));
            });
}
} // namespace

std::unique_ptr<XNode> XNode::LoadBuffer(const char* text, std::size_t length, const char* path,
                                         XNode* errorNode)
{
    length = LengthOf(text, length);
    if (text == nullptr)
        text = "";
    ReadState state;
    // Freed however the load ends.
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate(nullptr), &XML_ParserFree);
    state.parser = parser.get();
    if (state.parser == nullptr)
        return nullptr;
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(state.parser, OnCharacterData);

    // The parser takes an int length, so a very long text goes in several pieces.
    XML_Status status = XML_STATUS_OK;
    std::size_t done = 0;
    do
    {
        const std::size_t piece = std::min<std::size_t>(length - done, INT_MAX);
        const bool last = done + piece == length;
        status = XML_Parse(state.parser, text + done, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE);
        done += piece;
    } while (status == XML_STATUS_OK && done < length);

    if (state.raised)
        std::rethrow_exception(state.raised);
    if (status != XML_STATUS_OK || !state.root)
    {
        const char* message = state.refusal ? state.refusal : XML_ErrorString(XML_GetErrorCode(state.parser));
        if (message == nullptr)
            message = "unknown error";
        const auto line = static_cast<unsigned long>(XML_GetCurrentLineNumber(state.parser));
        if (errorNode)
        {
            errorNode->SetKind(kString);
            errorNode->AppendText("XML Load Error \"");
            errorNode->AppendText(message);
            const std::string tail = "\" line " + std::to_string(line);
            errorNode->AppendText(tail.c_str());
        }
        std::fprintf(stderr, "%s:%lu: %s\n", path ? path : "XML Load Error", line, message);
        return nullptr;
    }
    state.root->SetDirty(false);
    return std::move(state.root);
}

std::unique_ptr<XNode> XNode::LoadFile(const char* path, XNode* errorNode)
{
    if (path == nullptr)
        return nullptr;
    const NV::Platform::FileDescriptor fd = NV::Platform::OpenFileDescriptor(path, {});
    if (!fd)
        return nullptr;
    std::string bytes;
    bool complete = false;
    const std::int64_t size = NV::Platform::FileDescriptorSize(fd.Get());
    if (size >= 0)
    {
        bytes.resize(static_cast<std::size_t>(size));
        std::size_t done = 0;
        for (;;)
        {
            if (done == bytes.size())
                bytes.resize(bytes.size() + 4096); // the file grew while being read
            const std::int64_t n =
                NV::Platform::ReadFileDescriptor(fd.Get(), bytes.data() + done, bytes.size() - done);
            if (n < 0)
                break;
            if (n == 0)
            {
                complete = true;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done);
    }
    if (!complete)
        return nullptr;
    // An empty file is parsed as an empty document, which fails with the parser's message.
    if (bytes.empty())
        return LoadBuffer("", 0, path, errorNode);
    return LoadBuffer(bytes.data(), bytes.size(), path, errorNode);
}

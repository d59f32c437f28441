#pragma once
// XNode: one node of a property list held in memory (dictionaries of keyed values, arrays,
// strings, booleans, integers, reals and data) with its marks. The settings store keeps each
// open settings file as one tree of these nodes.
//
// A tree resolves dotted key paths with bracketed indexes ("a.b[2].c"), creating what is missing
// when asked; it writes itself as property-list XML and reads that XML back.
//
// Ownership: a node may be held by several containers; it counts them and is destroyed when the
// last one lets it go. A node held by no container (a root) belongs to whoever made it, usually
// through the std::unique_ptr that LoadBuffer, LoadFile or the constructor's caller keeps. A node
// handed to AddChild or SetAt must live on the heap; from then on its containers own it.
//
// Keys compare without regard to letter case, the way the stored files have always been read:
// two bytes match when they differ only in the bit 0x20.
//
// Texts are UTF-8 bytes. The writer escapes every text it writes, so whatever a tree holds, the
// file it writes reads back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XNode
{
public:
    // Kinds, held in the low four bits of the flags.
    enum Kind : std::uint32_t
    {
        kNone = 0,
        kString = 1,
        kBoolean = 2,
        kInteger = 3,
        kReal = 4,
        kDictionary = 5,
        kArray = 6,
        kData = 7,
    };
    // Marks.
    static constexpr std::uint32_t kKindMask = 0x0F;
    static constexpr std::uint32_t kDirty = 0x10;
    static constexpr std::uint32_t kVolatile = 0x20;
    static constexpr std::uint32_t kVisible = 0x40;
    static constexpr std::uint32_t kLocked = 0x80;

    // Options of Find.
    static constexpr int kFindCreate = 1;
    static constexpr int kFindCreateVolatile = 2;
    static constexpr int kFindRemove = 4;

    // Options of Write.
    static constexpr std::uint16_t kWriteHeader = 1;
    static constexpr std::uint16_t kWriteMarks = 2;
    static constexpr std::uint16_t kWriteVolatile = 4;

    // The deepest nesting of dictionaries and arrays that the reader accepts.
    static constexpr int kMaxReadDepth = 63;

    // The text sink of the writer.
    class Output
    {
    public:
        virtual ~Output() = default;
        // Writes the bytes; the writer records a nonzero answer as its error code.
        virtual int PutBytes(const char* bytes, std::size_t length) = 0;

        std::uint16_t mOptions = 0;
        const XNode* mNode = nullptr;
        std::int32_t mErrorCode = 0;
    };

    // Writes to an open file descriptor. Each line feed goes out as CR LF, the line end that
    // the settings files have always had.
    class OutputFile : public Output
    {
    public:
        explicit OutputFile(int fd) : mDescriptor(fd) {}
        int PutBytes(const char* bytes, std::size_t length) override;

    private:
        int mDescriptor;
    };

    // A node of the kind, held by no container.
    explicit XNode(std::uint32_t kind = kNone);
    // Lets every child go and leaves every container that still holds this node.
    ~XNode();
    XNode(const XNode&) = delete;
    XNode& operator=(const XNode&) = delete;

    // Makes a node of the kind and adds it to this dictionary or array. Null when this node is
    // neither.
    XNode* NewChild(std::uint32_t kind);

    // The node that path names, or null; see the source for the path rules and the options.
    XNode* Find(const char* path, int options = 0);
    // How many levels below the node Find walks for path: one for each key and each index.
    static int CountPathLevels(const char* path);

    std::uint32_t GetKind() const { return mFlags & kKindMask; }
    std::uint32_t GetFlags() const { return mFlags; }
    bool IsContainer() const { return GetKind() == kDictionary || GetKind() == kArray; }
    // Sets or clears the visible or locked mark; other bits are ignored (volatile nodes are made
    // only by Find, the dirty mark has SetDirty).
    void SetMark(std::uint32_t mark, bool on);
    // 0 when the node already has the kind (its value is kept); else drops the value, sets the
    // kind and returns 1.
    int SetKind(std::uint32_t kind);

    bool HasKey() const { return !mKey.empty(); }
    std::string_view GetKey() const { return mKey; }
    std::uint32_t GetKeyHash() const { return mKeyHash; }
    // Stores a copy of length bytes of text (0: up to its terminating zero); null or empty text
    // removes the key.
    void SetKey(const char* text, std::size_t length = 0);
    // The case-blind hash of a key, as stored with it.
    static std::uint32_t HashKey(std::string_view key);

    // The node becomes an integer holding the value; marked dirty unless it held exactly that.
    void SetInt(std::int32_t value);
    // The node becomes a string holding the text; marked dirty.
    void SetString(std::string_view text);
    // Converts text into the value by kind (strings append, data replaces, booleans, integers
    // and reals parse); marks the node dirty.
    void AppendText(const char* text, std::size_t length = 0);

    bool GetBool() const { return GetKind() == kBoolean && mBool; }
    std::int32_t GetInt() const { return GetKind() == kInteger ? mInt : 0; }
    float GetReal() const { return GetKind() == kReal ? mReal : 0.0f; }
    // The text of a string or data node; empty for other kinds.
    std::string_view GetStringText() const;

    // Dictionaries and arrays only; other kinds ignore these. A node is never added to itself or
    // below itself.
    void AddChild(XNode* node);
    void RemoveChild(XNode* node);
    // Arrays only: grows to index + 1 slots when needed, lets go of the node at index and holds
    // node there instead.
    void SetAt(std::uint32_t index, XNode* node);
    // Arrays only: grows with empty slots or lets children go from the end until count remain.
    void Resize(std::uint32_t count);
    // The child at index (null for an empty slot, a bad index or a node that holds none).
    XNode* GetChildAt(std::uint32_t index) const;
    // The number of slots, leaving out volatile children unless asked; 0 for other kinds.
    std::uint32_t CountChildren(bool includeVolatile = true) const;
    // How many containers hold this node.
    std::int32_t GetContainerCount() const { return static_cast<std::int32_t>(mParents.size()); }

    // true marks this node and the containers above it; false clears the mark here and below.
    void SetDirty(bool dirty);
    bool IsDirty() const { return (mFlags & kDirty) != 0; }

    // Write's answer for a tree nested deeper than the reader accepts; nothing is written then.
    static constexpr int kErrorTooDeep = -1;

    // Writes the tree as XML; returns the output's error code (0 on success), kErrorTooDeep
    // (nothing written) for a tree the reader would refuse.
    int Write(Output& output, std::uint16_t options = 0) const;
    // Writes the tree with its header to path (through a link, to the file it leads to). The
    // text goes to a new file of a unique name beside it, created exclusively, that replaces
    // the file only once it is complete and synced, with the file's permissions; a failed or
    // interrupted save leaves the previous file as it was. An existing file that is not a
    // regular file (EINVAL) or that this process cannot read and write (EACCES) is never
    // replaced. 0, the system's error number, or the writer's error code.
    int SaveFile(const char* path, std::uint16_t options = 0) const;

    // Parses length bytes of text (0: up to the terminating zero). The new root, or null when
    // the text is not a property list this reader accepts; the failure is then reported on the
    // standard error stream (under path, when given) and, when errorNode is given, in its text.
    // Running out of memory while parsing stops the parse and raises std::bad_alloc from here,
    // once the parser is freed; nothing is left behind.
    static std::unique_ptr<XNode> LoadBuffer(const char* text, std::size_t length = 0,
                                             const char* path = nullptr, XNode* errorNode = nullptr);
    // Reads the whole file and parses it; null without a message when it cannot be read.
    static std::unique_ptr<XNode> LoadFile(const char* path, XNode* errorNode = nullptr);

    // Appends text to out with the XML special characters escaped; characters that XML cannot
    // carry (most control characters, malformed UTF-8) are left out or replaced so that the
    // result always reads back.
    static void AppendEscaped(std::string& out, std::string_view text);

private:
    void DropValue() noexcept;
    // Takes this container out of the node's parent list; destroys the node when no container
    // holds it any more.
    void LetGo(XNode* node) noexcept;
    // Lets container go of each child, deleting every node that no container holds any more.
    // Needs no memory, so that a tree is freed whole also when none is left.
    static void Release(const XNode* container, XNode* const* children, std::size_t count) noexcept;
    // The writer's steps: a node's lead and opening (a whole element unless it is a container
    // with children to write; true then) and a container's closing line.
    bool WriteOpening(Output& output, std::string& piece, int depth, bool underArray) const;
    void WriteClosing(Output& output, std::string& piece, int depth) const;
    bool IsWritten(std::uint16_t options) const;
    // The nesting of containers the writer would write; stops counting past kMaxReadDepth.
    int WrittenDepth(std::uint16_t options) const;
    bool KeyMatches(std::string_view segment, std::uint32_t hash) const;
    // Whether node is this node or one of the containers that hold it, directly or further up.
    bool IsSelfOrAbove(const XNode* node) const;

    std::vector<XNode*> mParents;
    std::uint32_t mFlags = kNone;
    std::string mKey;
    std::uint32_t mKeyHash = 0;
    // The value, by kind.
    bool mBool = false;
    std::int32_t mInt = 0;
    float mReal = 0.0f;
    std::string mText;
    std::vector<XNode*> mChildren;
};

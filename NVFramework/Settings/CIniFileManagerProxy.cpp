#include "Settings/CIniFileManagerProxy.h"

#include "Settings/XNode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace NV
{
namespace
{
using String = IIniFileManager::String;

std::string Utf8(const String& text)
{
    const auto bytes = text.ToCharString();
    return std::string(bytes.GetBuffer(), static_cast<std::size_t>(bytes.GetLength()));
}

String Wide(std::string_view utf8)
{
    String text;
    if (!utf8.empty())
        String::AssignUtf8(text, utf8.data(), static_cast<std::int32_t>(utf8.size()));
    return text;
}

// A real as an int: truncated toward zero, held within the int's range.
std::int32_t TruncateReal(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Makes node an array of exactly count elements: surplus elements go from the end, missing ones
// are added as empty strings, the others stay as they were.
void ResizeArray(XNode& node, std::uint32_t count)
{
    node.SetKind(XNode::kArray);
    if (node.CountChildren() > count)
        node.Resize(count);
    for (std::uint32_t i = 0; i < node.CountChildren(); ++i)
        if (node.GetChildAt(i) == nullptr)
            node.SetAt(i, std::make_unique<XNode>(XNode::kString).release());
    while (node.CountChildren() < count)
        node.NewChild(XNode::kString);
}
} // namespace

struct CIniFileManagerProxy::MemberData
{
    // One open settings file.
    struct IniFileInfo
    {
        std::int32_t handle = 0;
        // The file's path in UTF-8.
        std::string path;
        // The group with every "." replaced by "_", then ".": what each key path is appended to.
        std::string keyPrefix;
        std::unique_ptr<XNode> root;
        // Set by every successful setter; only this decides whether the file is written.
        bool dirty = false;
    };

    explicit MemberData(CIniFileManagerProxy* proxy) : mProxy(proxy) {}

    IniFileInfo* Find(std::int32_t handle)
    {
        if (handle == 0)
            return nullptr;
        for (auto file = mFiles.rbegin(); file != mFiles.rend(); ++file)
            if ((*file)->handle == handle)
                return file->get();
        return nullptr;
    }

    std::int32_t NewHandle()
    {
        for (;;)
        {
            const std::int32_t handle = mNextHandle;
            mNextHandle = mNextHandle == std::numeric_limits<std::int32_t>::max() ? 1 : mNextHandle + 1;
            if (Find(handle) == nullptr)
                return handle;
        }
    }

    // The node that key names in the file's group; created with whatever leads to it when asked.
    static XNode* Resolve(IniFileInfo& file, const String& key, bool create)
    {
        const std::string path = file.keyPrefix + Utf8(key);
        return file.root->Find(path.c_str(), create ? XNode::kFindCreate : 0);
    }

    static std::int32_t Write(IniFileInfo& file)
    {
        try
        {
            return file.root->SaveFile(file.path.c_str()) == 0 ? kIniOk : kIniFailed;
        }
        catch (...)
        {
            // A write that raises is a failed write; the file on disk is left as it was.
            return kIniFailed;
        }
    }

    void Forget(IniFileInfo* file)
    {
        mFiles.erase(
            std::find_if(mFiles.begin(), mFiles.end(), [file](const auto& f) { return f.get() == file; }));
    }

    CIniFileManagerProxy* mProxy;
    std::vector<std::unique_ptr<IniFileInfo>> mFiles; // in the order in which they were opened
    std::int32_t mNextHandle = 1;
};

CIniFileManagerProxy::CIniFileManagerProxy() : mData(std::make_unique<MemberData>(this)) {}

CIniFileManagerProxy::~CIniFileManagerProxy() = default;

std::int32_t CIniFileManagerProxy::Initialize(const String&)
{
    return kIniOk;
}

std::int32_t CIniFileManagerProxy::CloseAll()
{
    while (!mData->mFiles.empty())
    {
        auto& file = *mData->mFiles.back();
        if (file.dirty)
            MemberData::Write(file);
        mData->mFiles.pop_back();
    }
    return kIniOk;
}

std::int32_t CIniFileManagerProxy::OpenFile(const String& path, const String& group,
                                            const String& application, std::int32_t& handle)
{
    handle = 0;
    const std::string utf8Path = Utf8(path);
    for (auto file = mData->mFiles.rbegin(); file != mData->mFiles.rend(); ++file)
        if ((*file)->path == utf8Path)
        {
            handle = (*file)->handle;
            return kIniAlreadyOpen;
        }

    auto file = std::make_unique<MemberData::IniFileInfo>();
    file->path = utf8Path;
    file->keyPrefix = Utf8(group);
    std::replace(file->keyPrefix.begin(), file->keyPrefix.end(), '.', '_');
    file->keyPrefix += '.';
    file->root = XNode::LoadFile(utf8Path.c_str());
    if (!file->root)
    {
        // A missing or bad file starts afresh; the file on disk stays as it is until a value is
        // set and saved. The application text is escaped, so any text gives a document.
        std::string seed = "<dict><key>Application</key><string>";
        XNode::AppendEscaped(seed, Utf8(application));
        seed += "</string></dict>";
        file->root = XNode::LoadBuffer(seed.data(), seed.size());
    }
    if (!file->root)
        return kIniFailed;
    file->handle = mData->NewHandle();
    handle = file->handle;
    mData->mFiles.push_back(std::move(file));
    return kIniOk;
}

std::int32_t CIniFileManagerProxy::SaveFile(std::int32_t handle)
{
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    if (!file->dirty)
        return kIniOk;
    if (MemberData::Write(*file) != kIniOk)
        return kIniFailed;
    file->dirty = false;
    return kIniOk;
}

bool CIniFileManagerProxy::HasKey(std::int32_t handle, const String& key)
{
    auto* file = mData->Find(handle);
    return file && MemberData::Resolve(*file, key, false) != nullptr;
}

std::int32_t CIniFileManagerProxy::CloseFile(std::int32_t handle, bool save)
{
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    const std::int32_t result = save ? SaveFile(handle) : kIniOk;
    mData->Forget(file);
    return result;
}

std::int32_t CIniFileManagerProxy::GetInt(std::int32_t handle, const String& key, std::int32_t defaultValue,
                                          std::int32_t& value)
{
    value = defaultValue;
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    const XNode* node = MemberData::Resolve(*file, key, false);
    if (!node)
        return kIniOk;
    switch (node->GetKind())
    {
    case XNode::kBoolean:
        value = node->GetBool() ? 1 : 0;
        break;
    case XNode::kInteger:
        value = node->GetInt();
        break;
    case XNode::kReal:
        value = TruncateReal(node->GetReal());
        break;
    default:
        value = 0;
        break;
    }
    return kIniOk;
}

std::int32_t CIniFileManagerProxy::SetInt(std::int32_t handle, const String& key, std::int32_t value)
{
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    XNode* node = MemberData::Resolve(*file, key, true);
    if (!node)
        return kIniFailed;
    node->SetInt(value);
    file->dirty = true;
    return kIniOk;
}

std::int32_t CIniFileManagerProxy::GetString(std::int32_t handle, const String& key,
                                             const String& defaultValue, String& value)
{
    value = defaultValue;
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    const XNode* node = MemberData::Resolve(*file, key, false);
    if (node)
        value = Wide(node->GetStringText());
    return kIniOk;
}

std::int32_t CIniFileManagerProxy::SetString(std::int32_t handle, const String& key, const String& value)
{
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    XNode* node = MemberData::Resolve(*file, key, true);
    if (!node)
        return kIniFailed;
    node->SetString(Utf8(value));
    file->dirty = true;
    return kIniOk;
}

std::int32_t CIniFileManagerProxy::GetChildCount(std::int32_t handle, const String& key, std::int32_t& count)
{
    count = 0;
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    const XNode* node = MemberData::Resolve(*file, key, false);
    if (!node)
        return kIniFailed;
    count = static_cast<std::int32_t>(node->CountChildren());
    return kIniOk;
}

std::int32_t CIniFileManagerProxy::GetChildKey(std::int32_t handle, const String& key, std::int32_t index,
                                               String& childKey)
{
    childKey = String();
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    const XNode* node = MemberData::Resolve(*file, key, false);
    if (!node || !node->IsContainer() || index < 0)
        return kIniFailed;
    const XNode* child = node->GetChildAt(static_cast<std::uint32_t>(index));
    if (!child)
        return kIniFailed;
    childKey = Wide(child->GetKey());
    return kIniOk;
}

std::int32_t CIniFileManagerProxy::GetArrayCount(std::int32_t handle, const String& key, std::int32_t& count)
{
    count = 0;
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    const XNode* node = MemberData::Resolve(*file, key, false);
    if (!node || node->GetKind() != XNode::kArray)
        return kIniFailed;
    count = static_cast<std::int32_t>(node->CountChildren());
    return kIniOk;
}

std::int32_t CIniFileManagerProxy::SetArrayCount(std::int32_t handle, const String& key, std::int32_t count)
{
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    if (count < 0)
        return kIniFailed;
    XNode* node = MemberData::Resolve(*file, key, true);
    if (!node)
        return kIniFailed;
    ResizeArray(*node, static_cast<std::uint32_t>(count));
    file->dirty = true;
    return kIniOk;
}

std::int32_t CIniFileManagerProxy::GetArrayString(std::int32_t handle, const String& key, std::int32_t index,
                                                  String& value)
{
    value = String();
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    const XNode* node = MemberData::Resolve(*file, key, false);
    if (!node || node->GetKind() != XNode::kArray || index < 0)
        return kIniFailed;
    const XNode* element = node->GetChildAt(static_cast<std::uint32_t>(index));
    if (!element)
        return kIniFailed;
    value = Wide(element->GetStringText());
    return kIniOk;
}

std::int32_t CIniFileManagerProxy::SetArrayString(std::int32_t handle, const String& key, std::int32_t index,
                                                  const String& value)
{
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    // A negative index is refused before anything in the tree changes.
    if (index < 0)
        return kIniFailed;
    XNode* node = MemberData::Resolve(*file, key, true);
    if (!node)
        return kIniFailed;
    node->SetKind(XNode::kArray);
    const auto position = static_cast<std::uint32_t>(index);
    if (position >= node->CountChildren())
        ResizeArray(*node, position + 1);
    XNode* element = node->GetChildAt(position);
    if (!element)
        return kIniFailed;
    element->SetString(Utf8(value));
    file->dirty = true;
    return kIniOk;
}

std::int32_t CIniFileManagerProxy::RemoveArrayItem(std::int32_t handle, const String& key, std::int32_t index)
{
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    XNode* node = MemberData::Resolve(*file, key, false);
    if (!node || node->GetKind() != XNode::kArray || index < 0 ||
        static_cast<std::uint32_t>(index) >= node->CountChildren())
        return kIniFailed;
    node->RemoveChild(node->GetChildAt(static_cast<std::uint32_t>(index)));
    file->dirty = true;
    return kIniOk;
}
} // namespace NV

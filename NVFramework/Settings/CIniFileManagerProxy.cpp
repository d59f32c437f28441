#include "Settings/CIniFileManagerProxy.h"

#include "Platform/FileSystem.h"
#include "Settings/XNode.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace NV
{
namespace
{
using String = IIniFileManager::String;

// How long a save waits for another process's save of the same folder to end.
constexpr std::uint32_t kSaveLockWaitMs = 10000;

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
        {
            auto element = std::make_unique<XNode>(XNode::kString);
            node.SetAt(i, element.get());
            static_cast<void>(element.release()); // the array holds it now
        }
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
        // Every change since the file was last loaded or saved, to be made again on the file as
        // another process may have saved it meanwhile.
        std::vector<std::function<bool(IniFileInfo&)>> changes;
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
        return Resolve(file, Utf8(key), create);
    }
    static XNode* Resolve(IniFileInfo& file, const std::string& key, bool create)
    {
        const std::string path = file.keyPrefix + key;
        return file.root->Find(path.c_str(), create ? XNode::kFindCreate : 0);
    }

    // Whether a change at key could nest the file's containers deeper than a settings file can
    // hold: the save would refuse the whole file, then and every time after. The containers above
    // the key's node are one for each of its levels; the node itself may be a container (an
    // array's, or the elements made for an index).
    static bool IsTooDeep(const IniFileInfo& file, const std::string& key, bool makesContainer)
    {
        const std::string path = file.keyPrefix + key;
        const int levels = XNode::CountPathLevels(path.c_str());
        const bool endsInIndex = !path.empty() && path.back() == ']';
        return levels + (makesContainer || endsInIndex ? 1 : 0) > XNode::kMaxReadDepth;
    }

    // Makes the change and keeps it for the next save; a key nested too deeply is refused before
    // anything changes.
    static std::int32_t Change(IniFileInfo& file, const std::string& key, bool makesContainer,
                               std::function<bool(IniFileInfo&)> change)
    {
        if (IsTooDeep(file, key, makesContainer))
            return kIniFailed;
        if (!change(file))
            return kIniFailed;
        file.changes.push_back(std::move(change));
        file.dirty = true;
        return kIniOk;
    }

    // Saves under an advisory lock on the file's folder that every process saving settings
    // there takes, held from reading the file to replacing it: the file as another process may
    // have saved it since this one loaded it is read again and this one's changes are made on
    // it, so that two programs saving one file lose neither's values. A file that cannot be read
    // (missing, bad, or not readable, which the save then refuses) is written from the tree
    // held here. A failure is said on the standard error stream; the file is left as it was.
    static std::int32_t Write(IniFileInfo& file)
    {
        int error = 0;
        // The tree held here while the file as it is on disk takes its place.
        std::unique_ptr<XNode> held;
        try
        {
            const std::string target = Platform::ResolveSymbolicLinks(file.path);
            const auto slash = target.find_last_of('/');
            const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
            // Unlocked when this goes, however the save ends: a lock left behind would keep
            // every later save in the folder, of any process, waiting and failing.
            const Platform::FileDescriptor lock = Platform::LockFolder(folder, kSaveLockWaitMs);
            if (!lock)
                error = errno != 0 ? errno : EBUSY;
            else
            {
                if (std::unique_ptr<XNode> current = XNode::LoadFile(file.path.c_str()))
                {
                    held = std::exchange(file.root, std::move(current));
                    for (const auto& change : file.changes)
                        change(file);
                }
                error = file.root->SaveFile(file.path.c_str());
            }
        }
        catch (...)
        {
            // A write that raises is a failed write; the file on disk is left as it was.
            error = EIO;
        }
        // A failed save keeps the values as they were read and set here.
        if (error != 0 && held)
            file.root = std::move(held);
        if (error == 0)
        {
            file.changes.clear();
            return kIniOk;
        }
        const char* reason = error == XNode::kErrorTooDeep
                                 ? "keys nested deeper than a settings file can hold"
                                 : std::strerror(error);
        std::fprintf(stderr, "%s: the settings were not saved (%s); the file is left as it was\n",
                     file.path.c_str(), reason);
        return kIniFailed;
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
    const std::string path = Utf8(key);
    return MemberData::Change(*file, path, false,
                              [path, value](MemberData::IniFileInfo& f)
                              {
                                  XNode* node = MemberData::Resolve(f, path, true);
                                  if (node)
                                      node->SetInt(value);
                                  return node != nullptr;
                              });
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
    const std::string path = Utf8(key);
    return MemberData::Change(*file, path, false,
                              [path, text = Utf8(value)](MemberData::IniFileInfo& f)
                              {
                                  XNode* node = MemberData::Resolve(f, path, true);
                                  if (node)
                                      node->SetString(text);
                                  return node != nullptr;
                              });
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
    const std::string path = Utf8(key);
    return MemberData::Change(*file, path, true,
                              [path, count](MemberData::IniFileInfo& f)
                              {
                                  XNode* node = MemberData::Resolve(f, path, true);
                                  if (node)
                                      ResizeArray(*node, static_cast<std::uint32_t>(count));
                                  return node != nullptr;
                              });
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
    const std::string path = Utf8(key);
    return MemberData::Change(*file, path, true,
                              [path, index, text = Utf8(value)](MemberData::IniFileInfo& f)
                              {
                                  XNode* node = MemberData::Resolve(f, path, true);
                                  if (!node)
                                      return false;
                                  node->SetKind(XNode::kArray);
                                  const auto position = static_cast<std::uint32_t>(index);
                                  if (position >= node->CountChildren())
                                      ResizeArray(*node, position + 1);
                                  XNode* element = node->GetChildAt(position);
                                  if (!element)
                                      return false;
                                  element->SetString(text);
                                  return true;
                              });
}

std::int32_t CIniFileManagerProxy::RemoveArrayItem(std::int32_t handle, const String& key, std::int32_t index)
{
    auto* file = mData->Find(handle);
    if (!file)
        return kIniBadHandle;
    const std::string path = Utf8(key);
    return MemberData::Change(*file, path, false,
                              [path, index](MemberData::IniFileInfo& f)
                              {
                                  XNode* node = MemberData::Resolve(f, path, false);
                                  if (!node || node->GetKind() != XNode::kArray || index < 0 ||
                                      static_cast<std::uint32_t>(index) >= node->CountChildren())
                                      return false;
                                  node->RemoveChild(node->GetChildAt(static_cast<std::uint32_t>(index)));
                                  return true;
                              });
}
} // namespace NV

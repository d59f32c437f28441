/*
 * Each IIniFileManager operation is passed unchanged to the CIniFileManagerProxy that the
 * constructor makes, and the proxy's result is returned as it is. The proxy holds every open file,
 * handle and dirty flag, so this class keeps no state of its own.
 */
#include "Settings/LIniFileManager.h"

namespace NV
{
// The proxy is made once and never replaced, so every forwarder below can dereference mProxy
// without a check. If make_unique throws, no manager exists.
LIniFileManager::LIniFileManager() : mProxy(std::make_unique<CIniFileManagerProxy>()) {}

// Destroying mProxy forgets every open file without writing it, so a caller that wants its changes
// kept calls SaveFile or CloseAll first.
LIniFileManager::~LIniFileManager() = default;

std::int32_t LIniFileManager::Initialize(const String& text)
{
    return mProxy->Initialize(text);
}

std::int32_t LIniFileManager::CloseAll()
{
    return mProxy->CloseAll();
}

std::int32_t LIniFileManager::OpenFile(const String& path, const String& group, const String& application,
                                       std::int32_t& handle)
{
    // The handle is this manager's proxy's own number. A handle from another LIniFileManager names
    // nothing here, or names a different file.
    return mProxy->OpenFile(path, group, application, handle);
}

std::int32_t LIniFileManager::SaveFile(std::int32_t handle)
{
    return mProxy->SaveFile(handle);
}

bool LIniFileManager::HasKey(std::int32_t handle, const String& key)
{
    return mProxy->HasKey(handle, key);
}

std::int32_t LIniFileManager::CloseFile(std::int32_t handle, bool save)
{
    // Once this returns, the handle no longer names a file, and later calls that pass it get
    // kIniBadHandle.
    return mProxy->CloseFile(handle, save);
}

std::int32_t LIniFileManager::GetInt(std::int32_t handle, const String& key, std::int32_t defaultValue,
                                     std::int32_t& value)
{
    return mProxy->GetInt(handle, key, defaultValue, value);
}

std::int32_t LIniFileManager::SetInt(std::int32_t handle, const String& key, std::int32_t value)
{
    return mProxy->SetInt(handle, key, value);
}

std::int32_t LIniFileManager::GetString(std::int32_t handle, const String& key, const String& defaultValue,
                                        String& value)
{
    return mProxy->GetString(handle, key, defaultValue, value);
}

std::int32_t LIniFileManager::SetString(std::int32_t handle, const String& key, const String& value)
{
    return mProxy->SetString(handle, key, value);
}

std::int32_t LIniFileManager::GetChildCount(std::int32_t handle, const String& key, std::int32_t& count)
{
    return mProxy->GetChildCount(handle, key, count);
}

std::int32_t LIniFileManager::GetChildKey(std::int32_t handle, const String& key, std::int32_t index,
                                          String& childKey)
{
    return mProxy->GetChildKey(handle, key, index, childKey);
}

std::int32_t LIniFileManager::GetArrayCount(std::int32_t handle, const String& key, std::int32_t& count)
{
    return mProxy->GetArrayCount(handle, key, count);
}

std::int32_t LIniFileManager::SetArrayCount(std::int32_t handle, const String& key, std::int32_t count)
{
    return mProxy->SetArrayCount(handle, key, count);
}

std::int32_t LIniFileManager::GetArrayString(std::int32_t handle, const String& key, std::int32_t index,
                                             String& value)
{
    return mProxy->GetArrayString(handle, key, index, value);
}

std::int32_t LIniFileManager::SetArrayString(std::int32_t handle, const String& key, std::int32_t index,
                                             const String& value)
{
    return mProxy->SetArrayString(handle, key, index, value);
}

std::int32_t LIniFileManager::RemoveArrayItem(std::int32_t handle, const String& key, std::int32_t index)
{
    return mProxy->RemoveArrayItem(handle, key, index);
}
} // namespace NV

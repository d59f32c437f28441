#pragma once
// CIniFileManagerProxy: the working part of the settings store behind LIniFileManager. It keeps
// the open settings files, each as a property-list tree with its path, the key prefix of its
// group and a dirty flag, and answers every operation of IIniFileManager.
//
// Handles are small numbers given out in turn, never addresses: 0 never names an open file, a
// closed file's handle is not given out again while the counter has other values to offer, and
// a handle is found by searching the open files from the last opened back to the first.
#include "Settings/IIniFileManager.h"

#include <memory>

namespace NV
{
class CIniFileManagerProxy : public IIniFileManager
{
public:
    CIniFileManagerProxy();
    // Forgets the open files without writing them: only SaveFile, CloseFile with save and
    // CloseAll write.
    ~CIniFileManagerProxy() override;
    CIniFileManagerProxy(const CIniFileManagerProxy&) = delete;
    CIniFileManagerProxy& operator=(const CIniFileManagerProxy&) = delete;

    std::int32_t Initialize(const String& text) override;
    std::int32_t CloseAll() override;
    std::int32_t OpenFile(const String& path, const String& group, const String& application,
                          std::int32_t& handle) override;
    std::int32_t SaveFile(std::int32_t handle) override;
    bool HasKey(std::int32_t handle, const String& key) override;
    std::int32_t CloseFile(std::int32_t handle, bool save) override;
    std::int32_t GetInt(std::int32_t handle, const String& key, std::int32_t defaultValue,
                        std::int32_t& value) override;
    std::int32_t SetInt(std::int32_t handle, const String& key, std::int32_t value) override;
    std::int32_t GetString(std::int32_t handle, const String& key, const String& defaultValue,
                           String& value) override;
    std::int32_t SetString(std::int32_t handle, const String& key, const String& value) override;
    std::int32_t GetChildCount(std::int32_t handle, const String& key, std::int32_t& count) override;
    std::int32_t GetChildKey(std::int32_t handle, const String& key, std::int32_t index,
                             String& childKey) override;
    std::int32_t GetArrayCount(std::int32_t handle, const String& key, std::int32_t& count) override;
    std::int32_t SetArrayCount(std::int32_t handle, const String& key, std::int32_t count) override;
    std::int32_t GetArrayString(std::int32_t handle, const String& key, std::int32_t index,
                                String& value) override;
    std::int32_t SetArrayString(std::int32_t handle, const String& key, std::int32_t index,
                                const String& value) override;
    std::int32_t RemoveArrayItem(std::int32_t handle, const String& key, std::int32_t index) override;

    struct MemberData;

private:
    std::unique_ptr<MemberData> mData;
};
} // namespace NV

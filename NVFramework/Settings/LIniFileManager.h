#pragma once
// LIniFileManager: the settings store as the application holds it, a counted object behind a
// reference-counting pointer. The application makes one when it starts and keeps it for the
// whole run; every operation goes to the CIniFileManagerProxy it owns (see IIniFileManager for
// what each one does). Destroying it does not write the files that are still open.
#include "ObjectBase/LRefCountedObject.h"
#include "Settings/CIniFileManagerProxy.h"
#include "Settings/IIniFileManager.h"

#include <memory>

namespace NV
{
class LIniFileManager : public IIniFileManager, public virtual LRefCountedObject
{
public:
    LIniFileManager();
    ~LIniFileManager() override;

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

private:
    std::unique_ptr<CIniFileManagerProxy> mProxy;
};
} // namespace NV

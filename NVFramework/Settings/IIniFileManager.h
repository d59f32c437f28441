#pragma once
// IIniFileManager: the settings store. Callers open a settings file once and get a handle; they
// then read and write values by key paths ("a.b[2].c": a dot descends into a dictionary by key,
// compared without regard to case; a number in brackets selects a position), each relative to
// the group named when the file was opened. Values are integers, texts and arrays of texts;
// dictionaries can be enumerated. Changes stay in memory until the file is saved or closed.
//
// Results: 0 success, 1 already open, -1 failure, -3 bad handle (kIni... below).
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
inline constexpr std::int32_t kIniOk = 0;
inline constexpr std::int32_t kIniAlreadyOpen = 1;
inline constexpr std::int32_t kIniFailed = -1;
inline constexpr std::int32_t kIniBadHandle = -3;

class IIniFileManager
{
public:
    using String = StringT<wchar_t, char>;

    // 0; does nothing else.
    virtual std::int32_t Initialize(const String& text) = 0;
    // Writes every dirty file (failures ignored) and forgets every open file, last opened first.
    virtual std::int32_t CloseAll() = 0;
    // 0 and a new handle; 1 and the handle of the already open file of that exact path; -1 and
    // handle 0 when neither the file nor a fresh document could be loaded. A missing or
    // unreadable file starts as a dictionary that holds the application text under
    // "Application"; it is written only once a value is set.
    virtual std::int32_t OpenFile(const String& path, const String& group, const String& application,
                                  std::int32_t& handle) = 0;
    // 0 without writing when nothing changed; else writes the file: 0, or -1 (still dirty).
    virtual std::int32_t SaveFile(std::int32_t handle) = 0;
    virtual bool HasKey(std::int32_t handle, const String& key) = 0;
    // The result of SaveFile when save is true, else 0; the file is forgotten either way.
    virtual std::int32_t CloseFile(std::int32_t handle, bool save) = 0;
    // Booleans give 0 or 1, reals their value truncated toward zero, other kinds 0; a missing
    // key gives the default.
    virtual std::int32_t GetInt(std::int32_t handle, const String& key, std::int32_t defaultValue,
                                std::int32_t& value) = 0;
    virtual std::int32_t SetInt(std::int32_t handle, const String& key, std::int32_t value) = 0;
    // The text of a string or data value, empty for other kinds; a missing key gives the default.
    virtual std::int32_t GetString(std::int32_t handle, const String& key, const String& defaultValue,
                                   String& value) = 0;
    virtual std::int32_t SetString(std::int32_t handle, const String& key, const String& value) = 0;
    // The number of children of a dictionary or array (0 for other kinds). An empty key names
    // the group's own dictionary.
    virtual std::int32_t GetChildCount(std::int32_t handle, const String& key, std::int32_t& count) = 0;
    virtual std::int32_t GetChildKey(std::int32_t handle, const String& key, std::int32_t index,
                                     String& childKey) = 0;
    virtual std::int32_t GetArrayCount(std::int32_t handle, const String& key, std::int32_t& count) = 0;
    // Makes the value an array of exactly count elements, adding empty texts at the end.
    virtual std::int32_t SetArrayCount(std::int32_t handle, const String& key, std::int32_t count) = 0;
    virtual std::int32_t GetArrayString(std::int32_t handle, const String& key, std::int32_t index,
                                        String& value) = 0;
    // Grows the array to index + 1 elements when needed, then sets the element's text.
    virtual std::int32_t SetArrayString(std::int32_t handle, const String& key, std::int32_t index,
                                        const String& value) = 0;
    virtual std::int32_t RemoveArrayItem(std::int32_t handle, const String& key, std::int32_t index) = 0;
    virtual ~IIniFileManager() = default;
};
} // namespace NV

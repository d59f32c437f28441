#pragma once
// The per-user profile: small binary values kept by the program between runs (the main window's
// placement), in a file of our own, "Profile.ini" in the company's folder under the user's config
// folder ($XDG_CONFIG_HOME/<company>/). Values are grouped in sections (the application's
// identifier) and named; the file holds one "[section]" line per section and one "name=hex"
// line per value.
//
// A write replaces the file in one step (a temporary name, then a rename), so a reader never
// sees half a file; a profile that is a symbolic link is written through to the file it leads
// to. A missing file counts as empty, and a line that cannot be read is skipped, so a damaged
// profile costs the values on it and nothing else. A file that is there but cannot be read to its
// end (unreadable, not a regular file, or over 16 MiB) gives no values and is never replaced: a
// write would lose everything it did not read.
#include <cstdint>
#include <string>
#include <vector>

namespace NV::Platform
{
// The profile file's path for the company; empty without a config folder.
[[nodiscard]] std::string ProfileFilePath(const std::string& company);
// False (bytes untouched) when the value is not there.
[[nodiscard]] bool ReadProfileBinary(const std::string& company, const std::string& section,
                                     const std::string& name, std::vector<std::uint8_t>& bytes);
// Creates the folder when needed; false when the file could not be read whole or written (the
// old one stays as it was).
[[nodiscard]] bool WriteProfileBinary(const std::string& company, const std::string& section,
                                      const std::string& name, const std::vector<std::uint8_t>& bytes);
} // namespace NV::Platform

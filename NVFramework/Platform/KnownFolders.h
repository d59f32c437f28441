#pragma once
// The user's folders after the XDG base-directory rules, as system paths without a trailing
// separator. Each is read afresh from the environment, which is also how tests move them.
#include <string>

namespace NV::Platform
{
// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty without either.
[[nodiscard]] std::string UserDataFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty without either.
[[nodiscard]] std::string UserConfigFolder();
// The documents folder named by XDG_DOCUMENTS_DIR in the config folder's user-dirs.dirs (its
// "$HOME" expanded), else $HOME/Documents when that exists, else $HOME; empty without a home.
[[nodiscard]] std::string DocumentsFolder();
} // namespace NV::Platform

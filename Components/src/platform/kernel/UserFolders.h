#pragma once
// The user's own folders, where a program installed for several users keeps what it writes: the XDG
// base folders in place of the Windows profile folders.

#include <string>

namespace platform {

enum class UserFolderKind {
    Config,   // settings: XDG_CONFIG_HOME, else ~/.config
    Data,     // data the user keeps: XDG_DATA_HOME, else ~/.local/share
    State,    // logs and working files: XDG_STATE_HOME, else ~/.local/state
    Runtime,  // locks and other objects that live as long as the user's session: XDG_RUNTIME_DIR
};

// The base folder of that kind: absolute, CP1251, ending with "/". The environment is read at each
// call; a variable that is unset, empty or relative counts as unset, as the XDG rules say. The first
// three are not created here. The run-time folder is XDG_RUNTIME_DIR when that is a folder owned by
// this user, else a private folder of the user's (mode 0700) in the temporary folder, made on the
// first call; empty when no such folder can be had (one of that name belongs to somebody else).
std::string GetUserFolder(UserFolderKind kind);

}  // namespace platform

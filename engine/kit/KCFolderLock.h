#pragma once
// One copy of the game at a time on a save folder. Two copies on one folder
// would each save over what the other saved: the second must find the first.
#include <string>

enum class KCFolderLock {
    Held,      // this process holds the folder's lock, until it ends
    InUse,     // another process holds it
    NotLocked, // the folder cannot be locked (see lockSaveFolder)
};

// Takes the lock of a save folder (created when missing) for the rest of the
// process's life: the file "lock" in it, held with flock on a descriptor that
// stays open and is not handed to programs the process starts. The system
// lets it go when the process ends, however it ends, so a crash or a kill
// never leaves a stale lock, and the file itself stays (removing it would
// let a copy lock a new file while another holds the old one). Asked again
// for the same folder, this process has it already: Held.
//
// NotLocked when the folder or its lock file cannot be made or opened, or its
// file system takes no locks; `why`, when given, then says why. A game can
// still run there, only unguarded.
KCFolderLock lockSaveFolder(const std::string& folder, std::string* why = nullptr);

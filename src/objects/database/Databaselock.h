// The program's hold on its database file.
//
// The edit locks of the object managers live in the memory of one program: a second program on
// the same database file would not see them, and each would overwrite what the other edits. So a
// program that starts its model layer on a database holds it: an advisory lock (flock) on a file
// beside the database, named as the database with ".lock" added, which the system releases when
// the process ends, however it ends. The database file itself is never locked here: its engine's
// own locks stay as they are.
//
// The hold is the process's: every holder in the process (reconnections, test programs that
// build many model layers) shares it, and it is given back when the last one lets go. While it is
// held, the lock file records who holds it ("<host>, proceso <pid>"), so that a program refused
// can name it. The lock file, readable by its owner only as the database is, is opened
// close-on-exec: a program started from this one (the database wizard) never inherits the hold.
//
// The database wizard does not take the hold: it only tests or creates the database.
#pragma once

#include <string>

namespace DatabaseLock {

// The lock file of a database file.
std::string LockFileName(const std::string& database);

// What Acquire found.
enum class THold {
    Held,      // this process holds the database (now or already)
    Elsewhere, // another process holds it
    Failed     // the lock file could not be opened or locked
};

// Takes (or shares) the process's hold on the database file. For Elsewhere, `detail` is who
// holds it as the lock file records it (empty when it records nothing); for Failed, the
// system's reason.
THold Acquire(const std::string& database, std::string& detail);
// Gives one hold back; the last one releases the lock. Nothing when the process holds nothing.
void Release(const std::string& database);
// Whether this process holds the database.
bool IsHeld(const std::string& database);

} // namespace DatabaseLock

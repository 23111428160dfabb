// The program's hold on its database file.
//
// The edit locks of the object managers live in the memory of one program: a second program on
// the same database file would not see them, and each would overwrite what the other edits. So a
// program that starts its model layer on a database holds it: a lock on one byte of the database
// file itself, which the system releases when the process ends, however it ends. The lock is the
// file's, not its name's: a hard link, a symbolic link or a relative path to the same file is the
// same database, and whoever may open the database may take it. No file is made beside the
// database, so nothing left behind (by a program that ended, or by another user) can refuse
// anyone: only a program that holds the database now does.
//
// The lock is a record lock of the open file description (not of the process), so it lives
// wherever the engine's own record locks live: on a local disk and on network shares that lock
// (NFS, SMB). It is exclusive on a descriptor open for writing (NFS takes no exclusive lock on a
// read-only one), shared when the user may only read the file. Its byte lies far beyond any page
// the engine reads or writes and apart from the engine's own lock bytes, so where locks bar reads
// and writes (SMB) it never bars the program's own access, and the engine's locks of this process
// neither merge with it nor drop it when the engine closes a descriptor. A file system that takes
// no lock at all is told plainly: the engine cannot work there either.
//
// The hold is the process's: every holder in the process (reconnections, test programs that
// build many model layers) shares it, and it is given back when the last one lets go. A program
// refused is told who holds the database where the system says ("<host>, proceso <pid>"). The
// database is opened close-on-exec: a program started from this one (the database wizard) never
// inherits the hold.
//
// On POSIX, closing any descriptor of a file drops every process-owned record lock the process
// holds on it (the engine's): the hold is taken before the first session of the process opens the
// database and given back after the last one closed it, never while a session is open on it.
//
// The database wizard does not take the hold: it only tests or creates the database.
#pragma once

#include <string>

namespace DatabaseLock {

// The byte the hold locks: beyond the largest database the engine makes (below 2^48 bytes) and
// its own lock bytes (at 1 GiB).
constexpr long long HoldOffset = 1LL << 62;

// What Acquire found.
enum class THold {
    Held,      // this process holds the database (now or already)
    Elsewhere, // another process holds it
    Failed     // the database file could not be opened or locked
};

// Takes (or shares) the process's hold on the database file. For Elsewhere, `detail` is who
// holds it (empty when the system does not say); for Failed, the system's reason.
THold Acquire(const std::string& database, std::string& detail);
// Gives one hold back; the last one releases the lock. Nothing when the process holds nothing.
void Release(const std::string& database);
// Whether this process holds the database.
bool IsHeld(const std::string& database);

} // namespace DatabaseLock

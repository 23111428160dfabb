// A VFS for the tests of failing saves: installed over the default one, it lets every write
// through until armed, then fails the write number `FailAt` after arming (1 = the next write)
// and, with `FailAll`, every write after it. Sessions opened while it is installed go through it.
#pragma once

#include <atomic>

#include <sqlite3.h>

// All members are static, so one write counter serves every file opened through this VFS: writes
// to the database, to its journal and by different connections count alike. Each handle SQLite
// holds is a wrapper whose method table forwards to the real handle stored behind it.
struct TFailingVfs {
    static inline sqlite3_vfs* Real = nullptr;
    static inline sqlite3_vfs Vfs{};
    static inline sqlite3_io_methods Methods{};
    static inline std::atomic<int> Writes{0};
    static inline std::atomic<int> FailAt{0}; // 0: not armed
    static inline std::atomic<bool> FailAll{false};

    // Base has to stay the first member, because SQLite hands back a sqlite3_file* that is cast to
    // File*. The real VFS's handle begins right after this struct, at this + 1.
    struct File {
        sqlite3_file Base;
        sqlite3_file* Inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_file* In(sqlite3_file* f) { return reinterpret_cast<File*>(f)->Inner(); }

    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
        // Writes are counted only while armed. After Arm(3, false) two writes pass, the third
        // returns SQLITE_IOERR_WRITE without reaching the file, and the fourth passes again; with
        // FailAll the fourth fails too.
        if (FailAt > 0) {
            int w = ++Writes;
            if (w == FailAt || (FailAll && w > FailAt)) return SQLITE_IOERR_WRITE;
        }
        return In(f)->pMethods->xWrite(In(f), p, n, off);
    }
    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        // Cleared first, because SQLite takes a non-null pMethods as a handle it must close, even
        // when xOpen reports an error.
        file->Base.pMethods = nullptr;
        int rc = Real->xOpen(Real, name, file->Inner(), flags, outFlags);
        if (rc == SQLITE_OK && file->Inner()->pMethods) file->Base.pMethods = &Methods;
        return rc;
    }

    // Must not run twice without Uninstall in between: the default found would then be Vfs itself,
    // and Open would call itself without end.
    static void Install() {
        Real = sqlite3_vfs_find(nullptr);
        // The copy keeps the default's other functions, such as deleting and path handling; only
        // opening is replaced.
        Vfs = *Real;
        Vfs.zName = "vardex-failing";
        // SQLite allocates this many bytes for each handle, so the size must cover the wrapper and
        // the real handle behind it.
        Vfs.szOsFile = static_cast<int>(sizeof(File)) + Real->szOsFile;
        Vfs.xOpen = Open;
        // Version 3 announces the shared-memory and fetch methods. The lambdas call the inner
        // table without checking it, so the real VFS has to provide them as well.
        Methods.iVersion = 3;
        Methods.xClose = [](sqlite3_file* f) {
            int rc = In(f)->pMethods->xClose(In(f));
            f->pMethods = nullptr;
            return rc;
        };
        Methods.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
            return In(f)->pMethods->xRead(In(f), p, n, o);
        };
        Methods.xWrite = Write;
        Methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
            return In(f)->pMethods->xTruncate(In(f), s);
        };
        Methods.xSync = [](sqlite3_file* f, int fl) { return In(f)->pMethods->xSync(In(f), fl); };
        Methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
            return In(f)->pMethods->xFileSize(In(f), s);
        };
        Methods.xLock = [](sqlite3_file* f, int l) { return In(f)->pMethods->xLock(In(f), l); };
        Methods.xUnlock = [](sqlite3_file* f, int l) { return In(f)->pMethods->xUnlock(In(f), l); };
        Methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return In(f)->pMethods->xCheckReservedLock(In(f), r);
        };
        Methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return In(f)->pMethods->xFileControl(In(f), op, a);
        };
        Methods.xSectorSize = [](sqlite3_file* f) { return In(f)->pMethods->xSectorSize(In(f)); };
        Methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return In(f)->pMethods->xDeviceCharacteristics(In(f));
        };
        // The memory mapped here is changed directly, not through xWrite, so such changes are
        // neither counted nor failed.
        Methods.xShmMap = [](sqlite3_file* f, int pg, int sz, int ext, void volatile** pp) {
            return In(f)->pMethods->xShmMap(In(f), pg, sz, ext, pp);
        };
        Methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
            return In(f)->pMethods->xShmLock(In(f), o, n, fl);
        };
        Methods.xShmBarrier = [](sqlite3_file* f) { In(f)->pMethods->xShmBarrier(In(f)); };
        Methods.xShmUnmap = [](sqlite3_file* f, int d) { return In(f)->pMethods->xShmUnmap(In(f), d); };
        Methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** pp) {
            return In(f)->pMethods->xFetch(In(f), o, n, pp);
        };
        Methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return In(f)->pMethods->xUnfetch(In(f), o, p);
        };
        sqlite3_vfs_register(&Vfs, 1); // every session opened from now on goes through it
    }
    // Needs an earlier Install, which sets Real. Vfs and Methods are static, so handles still open
    // keep valid tables.
    static void Uninstall() {
        sqlite3_vfs_unregister(&Vfs);
        sqlite3_vfs_register(Real, 1);
    }
    // FailAt is set last because Write tests it first: starting from the disarmed state, no write
    // can see the new limit with an old count.
    static void Arm(int failAt, bool failAll) {
        Writes = 0;
        FailAll = failAll;
        FailAt = failAt;
    }
    static void Disarm() { FailAt = 0; }
};

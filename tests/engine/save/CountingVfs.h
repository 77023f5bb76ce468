/*
 * Registers a copy of SQLite's default file layer in which only the opening of files is replaced.
 * Open puts a wrapper record in front of the real file's own storage and hands SQLite a method
 * table whose entries forward to that real file; the sync entry also counts, and the shared-memory
 * entry can be told to fail. The table's functions are plain pointers without captures, so they
 * reach the counter and the switch through one static pointer, which allows one instance at a
 * time. Create it before opening connections and destroy it after they are closed.
 */
#pragma once
// A file-system layer for SQLite that wraps the default one, counts the
// syncs that reach the disk and can make shared memory fail as on a full
// disk. Installed as the default for its lifetime, so every connection the
// store opens goes through it.
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>

class CountingVfs {
public:
    CountingVfs() {
        s_self = this;
        m_real = sqlite3_vfs_find(nullptr);
        m_vfs = *m_real;
        m_vfs.zName = "counting";
        // SQLite allocates this many bytes per open file, enough for the wrapper followed directly
        // by whatever the real layer needs.
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_real->szOsFile;
        m_vfs.pNext = nullptr;
        m_vfs.xOpen = &Open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~CountingVfs() {
        // Making the real layer the default again comes first, so SQLite does not have to pick a
        // replacement when the wrapper leaves its list.
        sqlite3_vfs_register(m_real, 1);
        sqlite3_vfs_unregister(&m_vfs);
        s_self = nullptr;
    }
    CountingVfs(const CountingVfs&) = delete;
    CountingVfs& operator=(const CountingVfs&) = delete;

    // Syncs of any file (database, write-ahead log, journal) so far.
    int Syncs() const { return m_syncs.load(); }
    // Mapping shared memory fails with SQLITE_FULL and leaves a 3-byte -shm,
    // as the default layer does on a full disk.
    void FailSharedMemory(bool fail) { m_failShm = fail; }

private:
    // SQLite sees only a pointer to the base, so base has to stay the first member for the casts
    // back to File to hold.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        std::string name;
        sqlite3_io_methods methods;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        // The memory from SQLite is raw, so the string is constructed in place. Temporary files
        // come without a name and get an empty one.
        new (&f->name) std::string(name ? name : "");
        int rc = s_self->m_real->xOpen(s_self->m_real, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK || !f->real->pMethods) {
            f->name.~basic_string();
            // With no method table set, SQLite will not call xClose for this file, which is why
            // the name is destroyed here.
            file->pMethods = nullptr;
            return rc;
        }
        // Copying keeps the real iVersion, so SQLite asks for no more than the real layer offers.
        // Each entry is then replaced, because a copied function would take the wrapper for its
        // own file structure.
        f->methods = *f->real->pMethods;
        f->methods.xClose = &Close;
        f->methods.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
            return Real(f)->pMethods->xRead(Real(f), p, n, o);
        };
        f->methods.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
            return Real(f)->pMethods->xWrite(Real(f), p, n, o);
        };
        f->methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); };
        f->methods.xSync = [](sqlite3_file* f, int flags) {
            int rc = Real(f)->pMethods->xSync(Real(f), flags);
            // A sync that failed is not counted.
            if (rc == SQLITE_OK) ++s_self->m_syncs;
            return rc;
        };
        f->methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); };
        f->methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
        f->methods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
        f->methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
        };
        f->methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return Real(f)->pMethods->xFileControl(Real(f), op, a);
        };
        f->methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        f->methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        if (f->methods.iVersion >= 2) {
            f->methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
                if (s_self->m_failShm) {
                    // The temporary stream closes at the end of this statement, so the stub is on
                    // disk before the error is returned.
                    std::ofstream(reinterpret_cast<File*>(f)->name + "-shm", std::ios::binary).write("\0\0\0", 3);
                    return SQLITE_FULL;
                }
                return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, p);
            };
            f->methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
                return Real(f)->pMethods->xShmLock(Real(f), o, n, fl);
            };
            f->methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            f->methods.xShmUnmap = [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); };
        }
        if (f->methods.iVersion >= 3) {
            f->methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return Real(f)->pMethods->xFetch(Real(f), o, n, p);
            };
            f->methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return Real(f)->pMethods->xUnfetch(Real(f), o, p);
            };
        }
        // The table lives inside the file's own record and so lasts exactly as long as the open
        // file.
        file->pMethods = &f->methods;
        return SQLITE_OK;
    }
    static int Close(sqlite3_file* file) {
        auto* f = reinterpret_cast<File*>(file);
        int rc = f->real->pMethods->xClose(f->real);
        // SQLite frees the record itself without running destructors, so the string is ended by
        // hand.
        f->name.~basic_string();
        return rc;
    }

    static inline CountingVfs* s_self = nullptr;
    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
    std::atomic<int> m_syncs{0};
    std::atomic<bool> m_failShm{false};
};

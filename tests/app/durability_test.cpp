// A committed login must survive the process being killed, and a kill in the middle of a
// write must leave the old value. A VFS shim kills the writing child process at its N-th
// file operation (write, sync, truncate, delete), optionally after writing half of the
// buffer, for every N until the write completes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "AppTestFixture.h"
#include "app/AppInformation.h"

using apptest::AppShellTest;

namespace {

// Holds the VFS that was the default before the shim was registered. Each shim function forwards
// to it or to a file it opened, so installShim has to set it before SQLite opens anything.
sqlite3_vfs* g_real = nullptr;
int g_countdown = 0;  // 0: not armed
// Only shimWrite looks at this; a sync, truncate or delete dies before doing anything in both
// modes.
bool g_tear = false;

// SIGKILL cannot be caught, so no destructor, exit handler or SQLite rollback runs, and the parent
// sees WIFSIGNALED rather than an exit code.
void kill_self() {
    ::raise(SIGKILL);
}

// True when this operation is the one to die at.
bool reached() {
    // Armed with 3, the first two calls leave 2 and 1 and return false, and the third leaves 0 and
    // returns true. The test for > 0 comes first so that an unarmed counter stays at 0 instead of
    // running negative.
    return g_countdown > 0 && --g_countdown == 0;
}

// SQLite allocates and passes around a sqlite3_file*, so base must stay the first member for the
// casts to hold. The real file's own structure lies directly behind this one in the same
// allocation.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->real;
}

int shimClose(sqlite3_file* f) {
    // A real file without methods was never opened, so there is nothing to close and the result is
    // SQLITE_OK.
    int rc = real(f)->pMethods != nullptr ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    return rc;
}
int shimRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), buf, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    if (reached()) {
        // A torn 4096-byte write puts its first 2048 bytes at the same offset and then dies. One
        // byte cannot be halved, so such a write is lost whole.
        if (g_tear && amount > 1) {
            real(f)->pMethods->xWrite(real(f), buf, amount / 2, offset);
        }
        kill_self();
    }
    return real(f)->pMethods->xWrite(real(f), buf, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (reached()) {
        kill_self();
    }
    return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
    if (reached()) {
        kill_self();
    }
    return real(f)->pMethods->xSync(real(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int shimLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int shimUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

// Version 1 tells SQLite that the shared-memory and memory-map methods, the six nulls at the end,
// do not exist. Database content therefore cannot be changed through a mapping that shimWrite
// would not count.
const sqlite3_io_methods kShimMethods = {
    1,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(f);
    // The space behind the ShimFile exists because szOsFile asks for both sizes together.
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    // Null methods after a failed open tell SQLite that there is no file to close.
    shim->base.pMethods = rc == SQLITE_OK ? &kShimMethods : nullptr;
    return rc;
}
// Counted because, with a rollback journal in DELETE mode, removing the journal is what commits.
// Dying just before it leaves a journal that brings the old value back.
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (reached()) {
        kill_self();
    }
    return g_real->xDelete(g_real, name, syncDir);
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
int shimRandomness(sqlite3_vfs*, int n, char* out) {
    return g_real->xRandomness(g_real, n, out);
}
int shimSleep(sqlite3_vfs*, int us) {
    return g_real->xSleep(g_real, us);
}
int shimCurrentTime(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int shimGetLastError(sqlite3_vfs*, int n, char* out) {
    return g_real->xGetLastError != nullptr ? g_real->xGetLastError(g_real, n, out) : 0;
}

// SQLite keeps the pointer it is given at registration, so this object has to live as long as the
// process.
sqlite3_vfs g_shim;

void installShim() {
    // Must come before the registration below; afterwards the default would be the shim itself and
    // each call would forward to itself for ever.
    g_real = sqlite3_vfs_find(nullptr);
    std::memset(&g_shim, 0, sizeof g_shim);
    g_shim.iVersion = 1;
    g_shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
    g_shim.mxPathname = g_real->mxPathname;
    g_shim.zName = "killshim";
    g_shim.xOpen = shimOpen;
    g_shim.xDelete = shimDelete;
    g_shim.xAccess = shimAccess;
    g_shim.xFullPathname = shimFullPathname;
    g_shim.xRandomness = shimRandomness;
    g_shim.xSleep = shimSleep;
    g_shim.xCurrentTime = shimCurrentTime;
    g_shim.xGetLastError = shimGetLastError;
    // The 1 makes the shim the default, so connections opened without naming a VFS go through it.
    sqlite3_vfs_register(&g_shim, 1);
}

// Long enough to span several database pages, so that a torn commit would show as a mix.
std::string login(char fill) {
    // Makes 9010 characters, 6 + 9000 + 4, which need at least three pages of 4096 bytes.
    return "login:" + std::string(9000, fill) + ":end";
}

}  // namespace

class DurabilityTest : public AppShellTest {
  protected:
    // The child: start as the game does, then write the new login and die at operation n.
    [[noreturn]] void child(int n, bool tear) {
        // The old instance goes first and the shim is installed before init, so that the database
        // is opened through the shim.
        AppInformation::resetInstanceForTests();
        installShim();
        AppInformation* app = AppInformation::getInstance();
        app->settingFilename = work_;
        app->reslibFilename = reslib_;
        // Matches the versions stored in the pristine database, so init has no upgrade to record.
        setPackagedVersions(app, "224");
        if (app->init(APP_RELEASE_MODE) != 0 || app->is_first_run_after_upgrade) {
            ::_exit(3);  // the start itself must not write
        }
        g_tear = tear;
        // Armed only after init, so n = 1 is the first counted operation of the setting's write
        // and not one of the start.
        g_countdown = n;
        // Returns only when n lies beyond the last counted operation. The child then exits with 0
        // if the new login reads back and with 4 if not.
        app->setAppSetting("password", login('n'));
        ::_exit(app->getAppSetting("password") == login('n') ? 0 : 4);
    }

    std::string pristine_;
    std::string work_;
    std::string reslib_;
};

TEST_F(DurabilityTest, KilledWritesLeaveTheOldOrTheNewLoginNeverAMix) {
    pristine_ = root + "/pristine.db";
    work_ = root + "/setting";
    reslib_ = root + "/reslib";
    makeReslib(reslib_, "224", {});
    apptest::sqlExec(pristine_,
                     "CREATE TABLE app_setting (name varchar(64) primary key,value varchar(128));"
                     "INSERT INTO app_setting VALUES ('BundleVersion','224');"
                     "INSERT INTO app_setting VALUES ('version','224');"
                     "INSERT INTO app_setting VALUES ('email','player@example.org');"
                     "INSERT INTO app_setting VALUES ('password'," +
                         apptest::lit(login('o')) + ");");
    AppInformation::resetInstanceForTests();  // nothing open while forking

    for (bool tear : {false, true}) {
        int kills = 0;
        bool completed = false;
        // Starts at 1 because 0 means not armed; 499 is the last n tried if no write completes.
        for (int n = 1; n < 500 && !completed; ++n) {
            // A journal left by the previous round could be rolled back into the fresh copy and
            // spoil it.
            std::filesystem::remove(work_ + "-journal");
            std::filesystem::copy_file(pristine_, work_,
                                       std::filesystem::copy_options::overwrite_existing);
            // fork copies unflushed output buffers, so they are emptied first to keep the child
            // from printing the same text again.
            std::fflush(nullptr);
            pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                child(n, tear);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            if (WIFEXITED(status)) {
                ASSERT_EQ(WEXITSTATUS(status), 0) << "n=" << n;
                completed = true;
            } else {
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "n=" << n;
                ++kills;
            }
            // A fresh handle rolls back whatever the dead process left.
            EXPECT_EQ(apptest::sqlValue(work_, "PRAGMA integrity_check"), "ok") << "n=" << n;
            std::string value =
                apptest::sqlValue(work_, "SELECT value FROM app_setting WHERE name='password'");
            // A completed write must show the new login. After a kill both are right: the old one
            // if the commit point was not reached, the new one if it was.
            if (completed) {
                EXPECT_EQ(value, login('n')) << "n=" << n;
            } else {
                EXPECT_TRUE(value == login('o') || value == login('n'))
                    << "n=" << n << " tear=" << tear << " got " << value.substr(0, 40) << "...";
            }
            // No write touches this row, so a change here would mean that a kill damaged its
            // neighbours.
            EXPECT_EQ(apptest::sqlValue(work_, "SELECT value FROM app_setting WHERE name='email'"),
                      "player@example.org");
        }
        EXPECT_TRUE(completed) << "tear=" << tear;
        EXPECT_GE(kills, 5) << "tear=" << tear;  // the write really passed several points
    }
}

#pragma once

#include <atomic>
#include <cstdarg>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class ZrFileLogger;

/// Run modes.
enum { APP_DEV_MODE = 1, APP_TEST_MODE = 2, APP_RELEASE_MODE = 3 };
/// Network types.
enum { APP_NETWORK_NO = 1, APP_NETWORK_WIFI = 2, APP_NETWORK_3G = 3 };

/// Prepares sql, steps it once and finalises it. A statement that cannot be prepared is
/// ignored; one that does not complete prints "ERROR in execute_sqlite3: ..." to stdout.
void execute_sqlite3(sqlite3* db, const char* sql);
/// The same with texts bound to the statement's parameters, in order.
void execute_sqlite3(sqlite3* db, const char* sql, const std::vector<std::string>& params);

/// The process-wide settings and identity: typed fields, a string value map and the
/// persistent app settings (SQLite table app_setting), plus the run mode, the key material,
/// the resource-name resolver and the logging front doors.
///
/// Threads: the GL thread owns the object and makes every write. The HTTP workers may read,
/// at any time, getValue() (the value map is guarded by a mutex), the flags zr_zip_support,
/// zr_enc_support and epush (atomics) and the key of a key-table row through
/// getKeyTableRowKey() (the key lists and table are guarded by the same mutex). Every other
/// member is for the GL thread only.
class AppInformation {
  public:
    /// The one instance, created on first use (on the GL thread).
    static AppInformation* getInstance();
    /// Test support: destroys the instance so that the next getInstance() builds a fresh one
    /// from the engine's current package root and writable folder. Pointers to the old
    /// instance and its loggers become invalid.
    static void resetInstanceForTests();

    /// Whether getInstance() has built the instance yet.
    static bool hasInstance();

    /// Where the resource library lies, relative to the package and to the writable folder.
    static const char* const kReslibRelativePath;

    // --- Value map -------------------------------------------------------------------------
    /// "" when the name is not in the map.
    std::string getValue(const std::string& name) const;
    void setValue(const std::string& name, const std::string& value);

    // --- Persistent app settings -------------------------------------------------------------
    /// The stored value, or setting_not_exists when the database is not open or no row has
    /// the name.
    std::string getAppSetting(const std::string& name);
    /// Inserts or replaces the row; nothing happens while the database is not open.
    void setAppSetting(const std::string& name, const std::string& value);
    /// The platform's persistent identity store; empty on this platform.
    std::string getPersistentSetting(const std::string& name);
    void setPersistentSetting(const std::string& name, const std::string& value);
    void openURL(const std::string& url);
    int init_platform();
    std::string getBundleVersion() const;

    // --- Start-up and mode -------------------------------------------------------------------
    /// Opens the settings database, detects a first run or an upgrade (copying the resource
    /// library out of the package then), chooses the run mode and opens the resource
    /// library. 0 on success, -1 when either database cannot be opened.
    int init(int mode);
    /// Sets currentVersion and mode and the flags that go with the mode.
    void setCurrentMode(int newMode, const std::string& version);
    /// Takes scriptPath, writeablePath, reslibFilename and settingFilename from the engine's
    /// current package root and writable folder, as construction does. For a host that sets
    /// its folders after the instance was built; before init(), which opens the files.
    void derivePathsFromEngine();
    void setNetworkType(int type) { networkType = type; }
    void setOriginScreenWidthAndHeight(float width, float height, float scaleX, float scaleY);

    // --- Key material ------------------------------------------------------------------------
    void setScreen1Param(int a, int b, int c, int d, int e, int f, int g, int h);
    void setScreen2Param(int a, int b, int c, int d, int e, int f, int g, int h);
    /// Row `row` (0..7; others are ignored) becomes p, p+1, q, q+1, r, r+1, s, s+1, each the
    /// remainder of truncating division by 256.
    void setScreenColorParam(int row, int p, int q, int r, int s);
    /// Copies the key word chosen by each of count indexes into words. An index outside the
    /// key word table is taken modulo the table size.
    static void get_key(const int* indexes, int count, unsigned int* words);
    /// The first 32 bytes of such a result (eight words, least significant byte first) in key.
    static void get_key(const int* indexes, int count, unsigned char* key);
    /// The 32-byte script key: list A's key XOR list B's key.
    void generate_key(unsigned char* buffer) const;
    /// The 32-byte key chosen by a row of the key index table (0 requests, 1 replies).
    /// Thread-safe. False, with key zeroed, for a row outside 0..7.
    bool getKeyTableRowKey(int row, unsigned char* key) const;

    // --- Resource names ----------------------------------------------------------------------
    /// The real path of a resource name of type "asset" or "script"; "" when the resource
    /// library does not list it.
    std::string getRealFileName(const std::string& name, const std::string& type);
    /// The path in the development resource folder.
    std::string getRealFileNameInDevMode(const std::string& name, const std::string& type);

    // --- Logging -----------------------------------------------------------------------------
    /// The logger of that name, created silent (no file) on first request.
    ZrFileLogger* getFileLogger(const std::string& name);
    /// printf-style line to the logger "debug"; cut to 16383 characters.
    void log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void fileDebugLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void fileDebugLog(const std::string& text);
    /// Sets enable_log_fast_flush and applies it to every logger.
    void setEnableLogFastFlush(bool on);

    sqlite3* getSettingDatabase() const { return settingDb_; }
    sqlite3* getReslibDatabase() const { return reslibDb_; }

    // --- Fields (script-visible) -------------------------------------------------------------
    int mode = APP_DEV_MODE;
    std::string app_platform;
    std::string app_channel_id;
    std::string app_channel_name;
    std::string app_build_id;
    std::string app_game_id;
    std::string os_platform;
    std::string scriptPath;
    std::string readonlyPath;
    std::string writeablePath;
    std::string currentVersion;
    std::string reslibFilename;
    std::string settingFilename;
    std::string error_submit_url;
    std::string android_dev_res_path_prefix;
    static const std::string setting_not_exists;
    bool use_hd_resource = false;
    bool need_decrypt = false;
    bool is_win32 = false;
    bool enable_task_queue_clean = true;
    bool enable_gc = true;
    bool enable_custom_lua_loader = false;
    int networkType = APP_NETWORK_WIFI;
    bool enable_lua_error_alert = false;
    bool enable_log_fast_flush = false;
    bool is_distribution = false;
    std::atomic<bool> zr_zip_support{true};
    std::atomic<bool> zr_enc_support{true};
    std::atomic<bool> epush{true};
    bool catch_lua_error_in_c = true;
    bool disable_rate = true;
    bool texture_step_reload = true;
    bool is_first_run_after_install = false;
    bool is_first_run_after_upgrade = false;
    bool search_file_from_reslib = false;
    bool isFlushMPWhenExit = true;
    bool isFlushFlurryWhenExit = true;
    bool isUseSysWaiting = true;
    float originScreenWidth = 0;
    float originScreenHeight = 0;
    float originScaleX = 0;
    float originScaleY = 0;
    std::string strGL_VENDOR;
    std::string strGL_RENDERER;
    std::string strGL_VERSION;
    std::string strGL_EXTENSIONS;

  private:
    AppInformation();
    ~AppInformation();
    AppInformation(const AppInformation&) = delete;
    AppInformation& operator=(const AppInformation&) = delete;

    void closeReslib();
    bool prepareReslibQuery();
    void logv(int level, const char* format, va_list args);

    sqlite3* reslibDb_ = nullptr;
    sqlite3* settingDb_ = nullptr;
    std::map<std::string, std::unique_ptr<ZrFileLogger>> fileLoggers_;

    // Guards values_ and the key material: read by the HTTP workers.
    mutable std::mutex sharedMutex_;
    std::map<std::string, std::string> values_;
    int keyIndexListA_[8] = {};
    int keyIndexListB_[8] = {};
    int keyIndexTable_[8][8] = {};

    // The resolver's statement, prepared for reslibQueryVersion_ on reslibDb_.
    sqlite3_stmt* reslibQuery_ = nullptr;
    std::string reslibQueryVersion_;
};

/*
 * Boots the game when the first GL surface arrives and handles later surfaces, pauses and resumes.
 * initRenderer sizes the view, hands it to the director and creates the application, whose run()
 * leads to onLaunch. There the build settings go into the shared AppInformation, followed by the
 * script engine, GL strings, device id and storage paths; the main script runs last and finds them
 * all in place. Host values and a GL string source must be installed before that first surface,
 * because onLaunch reads them.
 */
#include "boot/GameApplication.h"

#include <filesystem>
#include <system_error>

#include "app/AppInformation.h"
#include "app/BuildConfig.h"
#include "app/DesignSize.h"
#include "app/PlatformTool.h"
#include "app/ResourceNameHook.h"
#include "app/ZrFileUtils.h"
#include "app/ZrJavaHost.h"
#include "app/ZrTextureReloader.h"
#include "engine/EngineAudio.h"
#include "engine/EngineDirector.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineGLInfo.h"
#include "engine/EngineGLView.h"
#include "engine/EngineLog.h"
#include "engine/EngineScriptEngineManager.h"
#include "script/ScriptHost.h"

namespace {

// Set by initRenderer and cleared by the destructor; null means that no application is running.
GameApplication* g_application = nullptr;

// Function-local, so defaults() reads BuildConfig on first use instead of at a fixed point of
// static initialisation.
GameApplication::HostValues& installedHostValues() {
    static auto* values = new GameApplication::HostValues(GameApplication::HostValues::defaults());
    return *values;
}

// Starts as an empty source, which recordGLStrings takes as the sign to query the current context.
GameApplication::GLInfoSource& glInfoSource() {
    static auto* source = new GameApplication::GLInfoSource();
    return *source;
}

GameApplication::GLStrings currentContextStrings() {
    GameApplication::GLStrings s;
    s.vendor = engine::EngineGLInfo::getVendor();
    s.renderer = engine::EngineGLInfo::getRenderer();
    s.version = engine::EngineGLInfo::getVersion();
    s.extensions = engine::EngineGLInfo::getExtensions();
    return s;
}

}  // namespace

GameApplication::HostValues GameApplication::HostValues::defaults() {
    HostValues values;
    values.devResourcePath = BuildConfig::shared().get("boot_android_dev_res_path_prefix");
    return values;
}

GameApplication* GameApplication::sharedApplication() {
    return g_application;
}

void GameApplication::setHostValues(const HostValues& values) {
    installedHostValues() = values;
}

const GameApplication::HostValues& GameApplication::hostValues() {
    return installedHostValues();
}

void GameApplication::setGLInfoSource(GLInfoSource source) {
    glInfoSource() = std::move(source);
}

// Returns false only when no view could be made. The director then still has no view, so a later
// call goes through the whole setup again.
bool GameApplication::initRenderer(int width, int height, const ViewFactory& makeView) {
    engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
    if (director->getOpenGLView() != nullptr) {
        // The surface was re-created after the context was lost: the boot has run already.
        ZrTextureReloader::run();
        return true;
    }
    engine::EngineGLView* view = makeView ? makeView() : nullptr;
    if (view == nullptr) {
        engine::engineLog("GameApplication: renderer: %dx%d: no GL view", width, height);
        return false;
    }
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    DesignSize design = DesignSize::forSurface(width, height);
    view->setDesignResolutionSize(static_cast<float>(design.width),
                                  static_cast<float>(design.height));
    // Read after both sizes are set, since the scale relates the frame to the design resolution.
    // The horizontal scale serves both axes: a surface 960 pixels wide at scale 1.5 is recorded as
    // 640 wide.
    const float scale = view->getScaleX();
    AppInformation::getInstance()->setOriginScreenWidthAndHeight(
        static_cast<float>(width) / scale, static_cast<float>(height) / scale, scale, scale);
    // Must come before run(), because configureDirector reads the view back from the director.
    director->setOpenGLView(view);
    if (g_application == nullptr) {
        // Assigned before run(), so code reached during the launch can already use
        // sharedApplication().
        g_application = new GameApplication();
        g_application->run();
    }
    return true;
}

GameApplication::~GameApplication() {
    engine::EngineAudio::sharedEngine()->end();
    // Destroying some other instance leaves the shared pointer in place.
    if (g_application == this) {
        g_application = nullptr;
    }
}

bool GameApplication::initInstance() {
    return true;
}

bool GameApplication::run() {
    // A false from initInstance stops the launch before boot_ is touched.
    if (!initInstance()) {
        return false;
    }
    return onLaunch();
}

// Returns true even when the script host cannot be created; callers find the outcome in boot_,
// which holds scriptHostCreated, settingsInit and mainResult.
bool GameApplication::onLaunch() {
    AppInformation* info = AppInformation::getInstance();
    const BuildConfig& config = BuildConfig::shared();
    boot_ = BootResult();
    boot_.ran = true;

    // Must precede configureDirector(), which turns this flag into a content scale factor of 2.
    info->use_hd_resource = true;

    info->app_platform = config.get("app_platform");
    info->app_channel_id = config.get("app_channel_id");
    info->app_channel_name = config.get("app_channel_name");
    info->app_build_id = config.get("app_build_id");
    info->app_game_id = config.get("app_game_id");
    info->os_platform = config.get("os_platform");

    info->is_distribution = true;

    info->setValue("APP_VERSION_TEXT", config.get("APP_VERSION_TEXT"));
    info->setValue("APP_BUILD_NUM", config.get("APP_BUILD_NUM"));
    info->setValue("APP_FRONTEND_TAG", config.get("APP_FRONTEND_TAG"));
    info->setValue("LUA_INTERFACE_VERSION", config.get("LUA_INTERFACE_VERSION"));

    // Reads APP_BUILD_NUM back from info, so it has to follow the setValue that stores it. A
    // prefix "agent/" with build "42" would give "agent/42".
    info->setValue("zr-agent", config.get("zr_agent_prefix") + info->getValue("APP_BUILD_NUM"));

    info->setValue("packaged_bundle_version", config.get("packaged_bundle_version"));
    info->setValue("packaged_app_version", config.get("packaged_app_version"));

    configureDirector();

    ScriptHost* host = ScriptHost::create();
    // A null host does not end the boot: the remaining settings are still filled in and only the
    // main script is skipped.
    if (host != nullptr) {
        engine::EngineScriptEngineManager::sharedManager()->setScriptEngine(host);
        boot_.scriptHostCreated = true;
    } else {
        engine::engineLog("GameApplication: boot: the script host cannot start");
    }

    // Installed before the main script runs, so that file names it looks up through the engine can
    // be converted.
    engine::EngineFileUtils::sharedFileUtils()->setPathConversionFunc(engine::tarskGetRealFileName);

    // Must precede the renderer test below, which compares the strings stored here.
    recordGLStrings();

    info->setValue("tapjoy_app_id", config.get("tapjoy_app_id"));
    info->setValue("tapjoy_app_key", config.get("tapjoy_app_key"));

    // All three strings have to match exactly; a different version text alone leaves the
    // projection unchanged.
    if (info->strGL_VENDOR == "Imagination Technologies" &&
        info->strGL_RENDERER == "PowerVR SGX 544MP" && info->strGL_VERSION == "OpenGL ES-CM 1.1") {
        engine::EngineDirector::sharedDirector()->setProjection(
            engine::EngineDirector::kProjection2D);
    }

    // This may be the fallback "android_pid", so the value does not always tell devices apart.
    info->setValue("device_id", ZrJavaHost::instance().getUUID());

    info->android_dev_res_path_prefix = hostValues().devResourcePath;

    findExternalStorage();

    boot_.settingsInit = info->init(APP_RELEASE_MODE);

    if (host != nullptr) {
        boot_.mainResult = host->executeString("require 'main'");
    }
    return true;
}

void GameApplication::configureDirector() {
    engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
    // The director owns its view already (initRenderer handed it over); setting the same view
    // again changes nothing. The engine draws at the content scale without a separate
    // retina switch, and has a single (portrait) orientation.
    director->setOpenGLView(director->getOpenGLView());
    director->setContentScaleFactor(AppInformation::getInstance()->use_hd_resource ? 2.0f : 1.0f);
    director->setDisplayStats(false);
    // The double division gives about 0.033 seconds per frame, or 30 frames a second.
    director->setAnimationInterval(1.0 / 30);
}

void GameApplication::recordGLStrings() {
    const GLInfoSource& source = glInfoSource();
    // An installed source replaces the context query completely, so the four strings always come
    // from the same place.
    GLStrings strings = source ? source() : currentContextStrings();
    AppInformation* info = AppInformation::getInstance();
    info->strGL_VENDOR = strings.vendor;
    info->strGL_RENDERER = strings.renderer;
    info->strGL_VERSION = strings.version;
    info->strGL_EXTENSIONS = strings.extensions;
}

// Sets external_storage_path and external_asset_path together or leaves both alone. When the host
// has no answer or the folder cannot be created, the boot simply goes on without them.
void GameApplication::findExternalStorage() {
    AppInformation* info = AppInformation::getInstance();
    const std::string root =
        PlatformTool::doAction("{\"action\":\"BasePlatformToolGetExternalStoragePath\"}");
    // "FAIL" means the host could not answer, not a folder: a folder of that name would be
    // made relative to whatever the current directory is.
    if (root.empty() || root == "FAIL") {
        return;
    }
    const std::string assets = root + "/.com.halvane.qlm/release/";
    // fileExists cannot seek to the end of a folder on every file system (tmpfs refuses): the
    // folder test keeps an existing folder from counting as a first creation on each start.
    std::error_code ec;
    // Size -1 and a null digest reduce fileExists to a presence test. The error_code form of
    // is_directory returns false on failure instead of throwing, which leads on to the creation
    // attempt.
    if (velk::ZrFileUtils::fileExists(assets.c_str(), -1, nullptr) == 1 ||
        std::filesystem::is_directory(assets, ec)) {
        info->setValue("external_storage_path", root);
        info->setValue("external_asset_path", assets);
        return;
    }
    if (velk::ZrFileUtils::createDirectoryIfNotExits(assets.c_str()) == 0) {
        // Written only when this start made the folder; the branch for an existing folder leaves
        // the key alone.
        info->setValue("asset_path_first_create", "yes");
        info->setValue("external_storage_path", root);
        info->setValue("external_asset_path", assets);
    }
}

void GameApplication::onEnterBackground() {
    engine::EngineDirector::sharedDirector()->stopAnimation();
    engine::EngineAudio::sharedEngine()->pauseBackgroundMusic();
    engine::EngineAudio::sharedEngine()->pauseAllEffects();
}

// Undoes onEnterBackground call for call. Textures are not touched here: a lost context is dealt
// with when initRenderer is called for the new surface.
void GameApplication::onEnterForeground() {
    engine::EngineDirector::sharedDirector()->startAnimation();
    engine::EngineAudio::sharedEngine()->resumeBackgroundMusic();
    engine::EngineAudio::sharedEngine()->resumeAllEffects();
}

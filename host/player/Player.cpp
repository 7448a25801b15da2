#include "Player.h"

#include <SDL.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/AppInformation.h"
#include "app/DevModeSettings.h"
#include "app/ZrDesktopJavaHost.h"
#include "app/ZrFileLogger.h"
#include "app/ZrFileUtils.h"
#include "boot/GameApplication.h"
#include "boot/HostEntryPoints.h"
#include "desktop/EngineSDLAudioBackend.h"
#include "desktop/EngineWindowGLView.h"
#include "engine/EngineAccelerometer.h"
#include "engine/EngineAudio.h"
#include "engine/EngineDirector.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineIMEDispatcher.h"
#include "engine/EngineImage.h"
#include "engine/EngineTouchDispatcher.h"

namespace {

std::atomic<bool> g_stop{false};

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withSlash(const std::string& path) {
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

std::string baseName(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// $XDG_DATA_HOME when it is an absolute path (as the base directory rules ask), else
// ~/.local/share.
std::string userDataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/share";
    }
    return "";
}

// Log lines of the settings store go to the terminal: the "debug" logger writes to a copy of
// stderr rather than to a file.
void logToTerminal(int level) {
    ZrFileLogger* logger = AppInformation::getInstance()->getFileLogger("debug");
    logger->setLevel(level);
    if (logger->m_file_handler != nullptr) {
        return;
    }
    // Not inherited by a restarted player, which makes its own.
    int fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    std::FILE* stream = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (stream == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    // Line by line, so that log lines and the game's own output keep their order.
    std::setvbuf(stream, nullptr, _IOLBF, 0);
    logger->m_file_handler = stream;
    logger->m_log_filename = "(terminal)";
}

}  // namespace

Player::Player(const PlayerOptions& options, std::vector<std::string> argv)
    : options_(options), dev_(options, std::move(argv)), resumed_(Relaunch::takeResumed()) {}

Player::~Player() {
    if (host_ != nullptr) {
        HostEntryPoints::showMessageBoxesThroughHost(false);
    }
}

void Player::requestStop() {
    g_stop = true;
}

bool Player::prepare(std::string& error) {
    char resolved[PATH_MAX];
    if (::realpath(options_.gameDir.c_str(), resolved) == nullptr || !isFolder(resolved)) {
        error = options_.gameDir + ": not a folder";
        return false;
    }
    gameDir_ = withSlash(resolved);
    if (!options_.dev) {
        std::string reslib = gameDir_ + AppInformation::kReslibRelativePath;
        if (velk::ZrFileUtils::fileExists(reslib.c_str(), -1, nullptr) != 1) {
            error = options_.gameDir +
                    ": not a package (it has no resource library); run a source folder with "
                    "--dev, or pack it with zrpack";
            return false;
        }
    }

    if (!options_.dataDir.empty()) {
        dataDir_ = withSlash(options_.dataDir);
    } else {
        std::string home = userDataHome();
        if (home.empty()) {
            error = "no data folder: set HOME or XDG_DATA_HOME, or give --data";
            return false;
        }
        // A source folder and its package keep apart: the forced development mode of the one
        // must not turn the other's release run into a development one.
        dataDir_ = home + "/zrplayer/" + baseName(gameDir_) + (options_.dev ? "-dev/" : "/");
    }
    if (velk::ZrFileUtils::createDirectoryIfNotExits(dataDir_.c_str()) != 0) {
        error = dataDir_ + ": cannot be created";
        return false;
    }
    if (options_.dev && !DevModeSettings::force(dataDir_, &error)) {
        error = "cannot prepare development mode: " + error;
        return false;
    }
    if (!options_.replay.empty() && !replay_.load(options_.replay, error)) {
        return false;
    }
    // A restarted game goes on with the session: its frames, its recording, its replay.
    replay_.skipTo(resumed_.frame);
    if (!options_.record.empty()) {
        if (!record_.openForWriting(options_.record, error, resumed_.resumed)) {
            return false;
        }
        recording_ = true;
    }
    if (!options_.statsFile.empty() && !statsFile_.open(options_.statsFile, error)) {
        return false;
    }
    const bool dataInsideGame = dataDir_.compare(0, gameDir_.size(), gameDir_) == 0;
    dev_.start(gameDir_, dataInsideGame ? dataDir_ : "");

    engine::EngineFileUtils* files = engine::EngineFileUtils::sharedFileUtils();
    files->setPackageRoot(gameDir_);
    files->setWritablePath(dataDir_);

    // The data folder stands for the device's external storage; the boot makes its asset
    // folder inside.
    host_ = std::make_unique<PlayerJavaHost>(dataDir_.substr(0, dataDir_.size() - 1), dialogs_);
    dialogs_.setAnswerObserver([this](int button, const std::string* text) {
        if (recording_) {
            record_.write(TouchRecording::DialogAnswer{frame_, button, text != nullptr,
                                                       text != nullptr ? *text : ""});
        }
    });
    ZrJavaHost::setInstance(host_.get());
    // The settings store's and the resolver's message boxes show as the host's alerts, on the
    // terminal, as the activity shows them as dialogs.
    HostEntryPoints::showMessageBoxesThroughHost(true);
    logToTerminal(options_.logLevel);

    // A window plays the game's sound before main runs; headless the silent backend keeps the
    // same state without a device.
    if (!options_.headless) {
        std::string why;
        std::unique_ptr<engine::EngineSDLAudioBackend> sound =
            engine::EngineSDLAudioBackend::create(why);
        if (sound != nullptr) {
            engine::EngineAudio::sharedEngine()->setBackend(std::move(sound));
        } else {
            std::fprintf(stderr, "zrplayer: no sound (%s); the game plays silent\n", why.c_str());
        }
    }

    GameApplication::HostValues values = GameApplication::HostValues::defaults();
    values.devResourcePath = gameDir_;
    GameApplication::setHostValues(values);
    return true;
}

engine::EngineGLView* Player::makeView() {
    if (options_.headless) {
        return engine::EngineHeadlessGLView::create(options_.width, options_.height);
    }
    engine::EngineWindowGLView* view = engine::EngineWindowGLView::create(
        "zrplayer - " + baseName(gameDir_), options_.width, options_.height);
    if (view != nullptr) {
        view->setTextInputHandler([](const std::string& text) {
            engine::EngineIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(),
                                                                                text.size());
        });
        view->setDeleteBackwardHandler(
            [] { engine::EngineIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); });
        SDL_Window* window = SDL_GetWindowFromID(view->getWindowID());
        if (resumed_.hasWindow && window != nullptr) {
            SDL_SetWindowPosition(window, resumed_.windowX, resumed_.windowY);
        }
    }
    return view;
}

void Player::deliver(const TouchRecording::Touch& touch) {
    if (recording_) {
        record_.write(touch);
    }
    // The tap that dismisses the error overlay, all of it, is the overlay's.
    if (touch.phase == TouchRecording::kBegan && dev_.dismissOverlay()) {
        swallowedTouch_ = touch.id;
        return;
    }
    if (touch.id == swallowedTouch_) {
        if (touch.phase == TouchRecording::kEnded || touch.phase == TouchRecording::kCancelled) {
            swallowedTouch_ = -1;
        }
        return;
    }
    engine::EngineTouchDispatcher* touches = engine::EngineTouchDispatcher::sharedDispatcher();
    switch (touch.phase) {
        case TouchRecording::kBegan:
            touches->handleTouchesBegin(1, &touch.id, &touch.x, &touch.y);
            break;
        case TouchRecording::kMoved:
            touches->handleTouchesMove(1, &touch.id, &touch.x, &touch.y);
            break;
        case TouchRecording::kEnded:
            touches->handleTouchesEnd(1, &touch.id, &touch.x, &touch.y);
            break;
        case TouchRecording::kCancelled:
            touches->handleTouchesCancel(1, &touch.id, &touch.x, &touch.y);
            break;
    }
}

void Player::deliver(const TouchRecording::Reading& reading) {
    if (recording_) {
        record_.write(reading);
    }
    engine::EngineAccelerometer::sharedAccelerometer()->onAcceleration(
        reading.x, reading.y, reading.z, reading.timestamp);
}

void Player::deliver(const TouchRecording::KeyPress& key) {
    if (recording_) {
        record_.write(key);
    }
    // As the activity hands its keys over.
    const bool taken =
        key.key == TouchRecording::kMenu ? HostEntryPoints::menuKey() : HostEntryPoints::backKey();
    if (!taken) {
        std::fprintf(stderr, "zrplayer: %s key: nothing in the game took it\n",
                     TouchRecording::keyName(key.key));
    }
}

// Dialogs are answered between frames: by the replay's answers of this frame, then by
// --dialog-answer (every dialog, as it opens); the handlers run right after.
void Player::answerDialogs(long frame) {
    std::string error;
    for (const TouchRecording::DialogAnswer& a : replay_.takeDialogAnswers(frame)) {
        if (!dialogs_.answer(a.button, a.hasText ? &a.text : nullptr, error)) {
            std::fprintf(stderr, "zrplayer: replay: frame %ld: %s\n", frame, error.c_str());
        }
    }
    while (options_.dialogAnswer > 0 && !dialogs_.empty()) {
        const unsigned int serial = dialogs_.top()->serial;
        if (!dialogs_.answer(options_.dialogAnswer,
                             options_.hasDialogText ? &options_.dialogText : nullptr, error)) {
            if (unanswerable_ != serial) {
                std::fprintf(stderr, "zrplayer: --dialog-answer: %s; it stays open\n",
                             error.c_str());
                unanswerable_ = serial;
            }
            break;
        }
    }
    dialogs_.deliverPresses();
}

// A device delivers readings all the time while its sensor is on: the arrow keys give one a
// frame, unless the replay file brings its own.
void Player::feedTilt(long frame, double timestamp) {
    if (replay_.hasReadings() || !engine::EngineAccelerometer::sharedAccelerometer()->isEnabled()) {
        return;
    }
    TouchRecording::Reading reading{frame, 0, 0, 0, timestamp};
    tilt_.reading(reading.x, reading.y, reading.z);
    deliver(reading);
}

// While a dialog or the busy indicator shows, the window's input is theirs, as under the
// device's modal dialogs: the game's touches still down are cancelled.
bool Player::toOverlay(const SDL_Event& e, long frame, int windowW, int windowH) {
    if (overlay_ == nullptr || !overlay_->isModal()) {
        return false;
    }
    if (mouseDown_) {
        mouseDown_ = false;
        deliver(TouchRecording::Touch{frame, TouchRecording::kCancelled, 0, 0, 0});
    }
    for (const TouchRecording::Touch& t : fingers_.cancelAll(frame)) {
        deliver(t);
    }
    engine::EngineGLView* view = engine::EngineDirector::sharedDirector()->getOpenGLView();
    const engine::EngineSize& frameSize = view->getFrameSize();
    float x = 0, y = 0;
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
        if (e.button.which == SDL_TOUCH_MOUSEID) {
            return false;  // the finger's own events come too
        }
        x = static_cast<float>(e.button.x) * frameSize.width / std::max(windowW, 1);
        y = static_cast<float>(e.button.y) * frameSize.height / std::max(windowH, 1);
    } else if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP) {
        x = e.tfinger.x * frameSize.width;
        y = e.tfinger.y * frameSize.height;
    }
    return overlay_->handleEvent(e, view->convertViewToGL(engine::EnginePoint(x, y)));
}

// The window's events: the mouse is touch 0 and a touch screen's fingers touches 1 and up
// (handled here, so that they can be recorded), Escape is the back key, Menu or F2 the menu
// key, the arrow keys tilt the device, the rest is the view's (text, closing).
void Player::pollWindow(long frame) {
    auto* view = static_cast<engine::EngineWindowGLView*>(
        engine::EngineDirector::sharedDirector()->getOpenGLView());
    if (view == nullptr) {
        return;
    }
    int windowW = 1;
    int windowH = 1;
    SDL_Window* window = SDL_GetWindowFromID(view->getWindowID());
    if (window != nullptr) {
        SDL_GetWindowSize(window, &windowW, &windowH);
    }
    const engine::EngineSize& frameSize = view->getFrameSize();
    auto touchAt = [&](TouchRecording::Phase phase, int x, int y) {
        TouchRecording::Touch t{
            frame, phase, 0, static_cast<float>(x) * frameSize.width / (windowW > 0 ? windowW : 1),
            static_cast<float>(y) * frameSize.height / (windowH > 0 ? windowH : 1)};
        deliver(t);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (toOverlay(e, frame, windowW, windowH)) {
            continue;
        }
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown_ = true;
                    touchAt(TouchRecording::kBegan, e.button.x, e.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) {
                    touchAt(TouchRecording::kMoved, e.motion.x, e.motion.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID &&
                    e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown_ = false;
                    touchAt(TouchRecording::kEnded, e.button.x, e.button.y);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // A touch screen's fingers, recorded like the mouse.
                TouchRecording::Touch t{};
                if (fingers_.touch(e, frame, frameSize.width, frameSize.height, t)) {
                    deliver(t);
                }
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
                    // The button may be released elsewhere; the touch must not stay down.
                    mouseDown_ = false;
                    deliver(TouchRecording::Touch{frame, TouchRecording::kCancelled, 0, 0, 0});
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    for (const TouchRecording::Touch& t : fingers_.cancelAll(frame)) {
                        deliver(t);
                    }
                }
                view->handleEvent(e);
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat == 0 && dev_.dismissOverlay()) {
                    break;
                }
                if (tilt_.handleKey(e.key.keysym.sym, true)) {
                    break;
                }
                if (e.key.keysym.sym == SDLK_ESCAPE && e.key.repeat == 0) {
                    deliver(TouchRecording::KeyPress{frame, TouchRecording::kBack});
                    break;
                }
                // The menu key, or F2 on keyboards without one.
                if ((e.key.keysym.sym == SDLK_MENU || e.key.keysym.sym == SDLK_F2) &&
                    e.key.repeat == 0) {
                    deliver(TouchRecording::KeyPress{frame, TouchRecording::kMenu});
                    break;
                }
                view->handleEvent(e);
                break;
            case SDL_KEYUP:
                if (!tilt_.handleKey(e.key.keysym.sym, false)) {
                    view->handleEvent(e);
                }
                break;
            default:
                view->handleEvent(e);
                break;
        }
    }
    if (view->windowShouldClose()) {
        closed_ = true;
    }
}

bool Player::saveScreenshot(const std::string& path) {
    engine::EngineGLView* view = engine::EngineDirector::sharedDirector()->getOpenGLView();
    if (view == nullptr) {
        return false;
    }
    const int w = static_cast<int>(view->getFrameSize().width);
    const int h = static_cast<int>(view->getFrameSize().height);
    std::vector<uint8_t> pixels;
    bool read = false;
    if (options_.headless) {
        auto* headless = static_cast<engine::EngineHeadlessGLView*>(view);
        headless->finish();
        read = headless->readPixels(0, 0, w, h, pixels);
    } else {
        read = static_cast<engine::EngineWindowGLView*>(view)->readPixels(0, 0, w, h, pixels);
    }
    if (!read) {
        std::fprintf(stderr, "zrplayer: screenshot: the frame cannot be read\n");
        return false;
    }
    // The frame's alpha is whatever blending left in it: the picture is the opaque colours.
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = &pixels[static_cast<size_t>(h - 1 - y) * w * 4];
        uint8_t* dst = &rgb[static_cast<size_t>(y) * w * 3];
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = src[4 * x];
            dst[3 * x + 1] = src[4 * x + 1];
            dst[3 * x + 2] = src[4 * x + 2];
        }
    }
    engine::EngineImage image;
    if (!image.initWithRawData(rgb.data(), rgb.size(), w, h, 8, false) || !image.saveToFile(path)) {
        std::fprintf(stderr, "zrplayer: screenshot: %s cannot be written\n", path.c_str());
        return false;
    }
    return true;
}

void Player::restart(long frame) {
    if (recording_ && !record_.close()) {
        std::fprintf(stderr, "zrplayer: %s: the recording could not be written\n",
                     options_.record.c_str());
    }
    int x = 0;
    int y = 0;
    bool hasWindow = false;
    if (!options_.headless) {
        auto* view = static_cast<engine::EngineWindowGLView*>(
            engine::EngineDirector::sharedDirector()->getOpenGLView());
        SDL_Window* window = view != nullptr ? SDL_GetWindowFromID(view->getWindowID()) : nullptr;
        if (window != nullptr) {
            SDL_GetWindowPosition(window, &x, &y);
            hasWindow = true;
        }
    }
    std::string error;
    dev_.restart(frame, hasWindow, x, y, error);
    // Still here: the game goes on as it was, and says why.
    std::fprintf(stderr, "zrplayer: %s\n", error.c_str());
    dev_.overlay().report("zrplayer", error);
    if (recording_ && !record_.openForWriting(options_.record, error, true)) {
        std::fprintf(stderr, "zrplayer: %s\n", error.c_str());
        recording_ = false;
    }
}

void Player::shutdown() {
    GameApplication* app = GameApplication::sharedApplication();
    if (app != nullptr) {
        app->onEnterBackground();
    }
    overlay_.reset();
    // The audio device closes before the process ends, with the mixer's thread.
    engine::EngineAudio::sharedEngine()->setBackend(nullptr);
    engine::EngineDirector::sharedDirector()->end();
}

int Player::run() {
    std::string error;
    if (!prepare(error)) {
        std::fprintf(stderr, "zrplayer: %s\n", error.c_str());
        return 1;
    }
    bool rendered = GameApplication::initRenderer(options_.width, options_.height,
                                                  [this] { return makeView(); });
    GameApplication* app = GameApplication::sharedApplication();
    if (!rendered || app == nullptr) {
        std::fprintf(stderr, "zrplayer: no GL surface for %dx%d%s\n", options_.width,
                     options_.height, options_.headless ? " (headless)" : "");
        return 1;
    }
    const GameApplication::BootResult& boot = app->bootResult();
    if (!boot.scriptHostCreated || boot.mainResult != 0) {
        std::fprintf(stderr, "zrplayer: %s: require 'main' failed\n", gameDir_.c_str());
        // After a change, or in a window, the developer is at work on the game: the error
        // stays on screen until a change fixes it.
        const bool waitForFix = resumed_.resumed || !options_.headless;
        if (!waitForFix || !dev_.watching() || options_.strict) {
            shutdown();
            return 1;
        }
    }
    dev_.bootDone();
    // Ended before a change brought a game that starts, the run failed.
    int status = boot.mainResult == 0 ? 0 : 1;

    engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
    if (!options_.headless) {
        overlay_ = std::make_unique<DialogOverlay>(dialogs_);
    }
    // After the boot, which turns the statistics off as the device's does.
    if (options_.stats) {
        director->setDisplayStats(true);
    }
    if (options_.batch) {
        director->setSpriteBatching(true);
    }
    director->setCountNodes(statsFile_.isOpen());
    const double interval = director->getAnimationInterval();
    const bool fixed = options_.fixedDt >= 0 || options_.headless;
    const double step = options_.fixedDt >= 0 ? options_.fixedDt : interval;
    const float dt = static_cast<float>(step);
    auto next = std::chrono::steady_clock::now();
    const long firstFrame = resumed_.frame;
    long frame = firstFrame;
    // An interrupt still lets one frame be drawn: the screenshot is of the game (or of its
    // error), never of a surface nothing was drawn on.
    while ((!g_stop || frame == firstFrame) && !closed_ &&
           (options_.frames < 0 || frame < options_.frames)) {
        frame_ = frame;
        if (!options_.headless) {
            pollWindow(frame);
            if (closed_) {
                break;
            }
            feedTilt(frame, frame * step);
        }
        for (const TouchRecording::Touch& touch : replay_.takeFrame(frame)) {
            deliver(touch);
        }
        for (const TouchRecording::Reading& reading : replay_.takeReadings(frame)) {
            deliver(reading);
        }
        for (const TouchRecording::KeyPress& key : replay_.takeKeys(frame)) {
            deliver(key);
        }
        // Dialog buttons answer between frames, as the activity's do.
        answerDialogs(frame);
        if (overlay_ != nullptr) {
            overlay_->update(dt);
        }
        dev_.beforeFrame();
        if (fixed) {
            director->mainLoopWithDelta(dt);
        } else {
            director->mainLoop();
        }
        statsFile_.write(frame, director->getFrameStats());
        ++frame;
        if (dev_.strictStop()) {
            // Numbered as the recording numbers frames: the one the error happened in.
            std::fprintf(stderr, "zrplayer: --strict: a script error in frame %ld ends the run\n",
                         frame - 1);
            status = 3;
            break;
        }
        std::string changed;
        if (dev_.changed(changed)) {
            std::fprintf(stderr, "zrplayer: %s changed: restarting the game\n", changed.c_str());
            restart(frame);
        }
        if (!options_.headless) {
            // A window shows the game at its own pace; off screen there is nobody to wait for.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(interval));
            auto now = std::chrono::steady_clock::now();
            if (next > now) {
                std::this_thread::sleep_for(next - now);
            } else {
                next = now;
            }
        }
    }
    if (replay_.remaining() > 0) {
        std::fprintf(stderr,
                     "zrplayer: replay: %zu touches and readings after the last frame were not "
                     "played\n",
                     replay_.remaining());
    }

    if (!options_.screenshot.empty() && !saveScreenshot(options_.screenshot)) {
        status = 1;
    }
    if (!statsFile_.close()) {
        std::fprintf(stderr, "zrplayer: %s: the statistics could not be written\n",
                     options_.statsFile.c_str());
        status = 1;
    }
    if (recording_ && !record_.close()) {
        std::fprintf(stderr, "zrplayer: %s: the recording could not be written\n",
                     options_.record.c_str());
        status = 1;
    }
    shutdown();
    return status;
}

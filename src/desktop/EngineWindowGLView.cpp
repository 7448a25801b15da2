/*
 * Puts the engine's GL view in an SDL window with a GLES 1.1 context, and turns SDL's events into
 * engine touches, text input and a close request. create() does the whole set-up or returns null,
 * and the destructor copes with a view that got only part of the way. After that, pollEvents
 * empties SDL's queue into handleEvent, which works on the state in Impl: the pressed mouse
 * button, the known fingers and the open keyboard. Touch positions are given in frame pixels, the
 * drawable's size, which can be larger than the window's.
 */
#include "desktop/EngineWindowGLView.h"

#include <GLES/gl.h>
#include <SDL2/SDL.h>

#include <cstring>
#include <map>

#include "engine/EngineGLExt_private.h"
#include "engine/EngineGLInfo.h"
#include "engine/EngineLog.h"
#include "engine/EngineTouchDispatcher.h"

namespace engine {

namespace {
// Finger ids start at 1, so the mouse never shares a touch id with a finger.
constexpr int kMouseTouchId = 0;

// SDL keeps these attributes for the whole process and reads them when a window or context is
// made. They are reset first so that no setting made elsewhere carries over.
void setContextAttributes() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// SDL's video subsystem and its GL library, brought up once and kept until the process ends.
// Closing the last window would otherwise unload the GL library: SDL terminates its EGL display,
// Mesa unloads its driver, and the driver's one-time set-up is left behind as unreachable memory
// (and the next window would load the driver all over again).
bool sharedVideo() {
    // Becomes true only after full success, so a failed start is tried again for the next view.
    static bool ready = false;
    if (ready) {
        return true;
    }
    // A library must not take over the process's signals; EGL keeps one GL dispatch for all views.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Both hints must be set before the video subsystem starts, as that is when SDL reads them.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engineLog("EngineWindowGLView: SDL: cannot start the video subsystem: %s", SDL_GetError());
        return false;
    }
    setContextAttributes();  // the library chosen depends on the profile asked for
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        engineLog("EngineWindowGLView: SDL: cannot load the GL library: %s", SDL_GetError());
        // Gives back the reference taken above, so that the next attempt starts from nothing.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    ready = true;
    return true;
}
}  // namespace

struct EngineWindowGLView::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool closeRequested = false;
    bool imeOpen = false;
    bool mouseDown = false;
    std::map<SDL_FingerID, int> fingers;  // SDL finger -> touch id
    int nextFingerId = 1;
    std::function<void(const std::string&)> textHandler;
    std::function<void()> deleteBackwardHandler;

    // Window coordinates (what SDL reports for the mouse) to frame pixels.
    void toFrame(int x, int y, float& fx, float& fy) const {
        // Both sizes are asked for at each call, so a changed display scale is followed.
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        // With a window 960 wide over a drawable 1920 wide, x = 100 becomes 200. A zero window
        // size would divide by zero, so the coordinate then passes through unscaled.
        fx = ww > 0 ? x * static_cast<float>(dw) / ww : static_cast<float>(x);
        fy = wh > 0 ? y * static_cast<float>(dh) / wh : static_cast<float>(y);
    }
};

EngineWindowGLView::EngineWindowGLView() : impl_(new Impl()) {}

EngineWindowGLView* EngineWindowGLView::create(const std::string& title, int width, int height) {
    if (width <= 0 || height <= 0) {
        engineLog("EngineWindowGLView: %dx%d: the window size must be positive", width, height);
        return nullptr;
    }
    if (!sharedVideo()) {
        return nullptr;
    }
    auto* view = new EngineWindowGLView();
    Impl& d = *view->impl_;
    // Set again for each window, because other code may have changed the attributes since the
    // library was loaded.
    setContextAttributes();
    d.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (d.window == nullptr) {
        engineLog("EngineWindowGLView: %s: SDL: cannot open the window: %s", title.c_str(),
                  SDL_GetError());
        // Deleting the view is the clean-up on each failure from here on; the destructor skips a
        // context or window that is still null.
        delete view;
        return nullptr;
    }
    d.context = SDL_GL_CreateContext(d.window);
    if (d.context == nullptr) {
        engineLog("EngineWindowGLView: %s: SDL: no GLES 1.1 context: %s", title.c_str(),
                  SDL_GetError());
        delete view;
        return nullptr;
    }
    // SDL makes a new context current on creation, so GL can be queried from here on. EngineGLInfo
    // is told before the first query.
    EngineGLInfo::contextChanged();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // GLES 1 contexts report "OpenGL ES-CM 1.1" or "OpenGL ES-CL 1.1", while later ones report
    // "OpenGL ES 2.0" and the like. Comparing the first 11 characters, up to the C, accepts both
    // GLES 1 profiles and rejects the others, desktop GL included.
    if (version == nullptr || std::strncmp(version, "OpenGL ES-C", 11) != 0) {
        engineLog("EngineWindowGLView: %s: the context is not GLES 1 (%s)", title.c_str(),
                  version != nullptr ? version : "no version");
        delete view;
        return nullptr;
    }
    // Text input opens only when a text field asks for it.
    SDL_StopTextInput();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(d.window, &dw, &dh);
    // The frame is the drawable's size in pixels, not the width and height asked for: a 960x640
    // window at a display scale of 2 gives 1920x1280. The qualified name calls the base class's
    // version directly, bypassing any override.
    view->EngineGLView::setFrameSize(static_cast<float>(dw), static_cast<float>(dh));
    return view;
}

EngineWindowGLView::~EngineWindowGLView() {
    Impl& d = *impl_;
    if (d.context != nullptr) {
        // The context is released before it is deleted, and the window it draws to goes last.
        // SDL's video subsystem stays up for later views.
        SDL_GL_MakeCurrent(d.window, nullptr);
        SDL_GL_DeleteContext(d.context);
        EngineGLInfo::contextChanged();
    }
    if (d.window != nullptr) {
        SDL_DestroyWindow(d.window);
    }
}

bool EngineWindowGLView::isOpenGLReady() const {
    return impl_->context != nullptr;
}

void EngineWindowGLView::swapBuffers() {
    if (impl_->context != nullptr) {
        SDL_GL_SwapWindow(impl_->window);
    }
}

bool EngineWindowGLView::makeCurrent() {
    Impl& d = *impl_;
    if (d.context == nullptr) {
        return false;
    }
    // Skips the switch when the context is already current, so calling this before each piece of
    // GL work costs little.
    if (SDL_GL_GetCurrentContext() == d.context) {
        return true;
    }
    if (SDL_GL_MakeCurrent(d.window, d.context) != 0) {
        engineLog("EngineWindowGLView: SDL: cannot make the context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

// A close request is only recorded by the event handling; the window stays open until the view is
// destroyed.
bool EngineWindowGLView::windowShouldClose() const {
    return impl_->closeRequested;
}

void EngineWindowGLView::setIMEKeyboardState(bool open) {
    // Remembered apart from SDL's own state because text events may already be queued when input
    // is closed; handleEvent drops those by this flag.
    impl_->imeOpen = open;
    if (open) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

bool EngineWindowGLView::isIMEKeyboardOpen() const {
    return impl_->imeOpen;
}

void EngineWindowGLView::setTextInputHandler(std::function<void(const std::string&)> handler) {
    impl_->textHandler = std::move(handler);
}

void EngineWindowGLView::setDeleteBackwardHandler(std::function<void()> handler) {
    impl_->deleteBackwardHandler = std::move(handler);
}

void EngineWindowGLView::pollEvents() {
    SDL_Event event;
    // SDL has one queue for the process, so events of other windows arrive here too; handleEvent
    // compares window ids for window events and mouse presses.
    while (SDL_PollEvent(&event) != 0) {
        handleEvent(event);
    }
}

unsigned int EngineWindowGLView::getWindowID() const {
    return SDL_GetWindowID(impl_->window);
}

void EngineWindowGLView::handleEvent(const SDL_Event& e) {
    Impl& d = *impl_;
    EngineTouchDispatcher* touches = EngineTouchDispatcher::sharedDispatcher();
    Uint32 windowId = SDL_GetWindowID(d.window);
    // The dispatcher takes arrays of ids and positions. One touch is sent at a time, so the
    // addresses of these single variables serve as arrays of length 1.
    int id = kMouseTouchId;
    float x = 0, y = 0;
    switch (e.type) {
        case SDL_QUIT:
            d.closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != windowId) {
                break;
            }
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                d.closeRequested = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && d.mouseDown) {
                // The button may be released elsewhere; the touch must not stay down for ever.
                d.mouseDown = false;
                // The cancel carries the position 0, 0, as the event has none of its own.
                touches->handleTouchesCancel(1, &id, &x, &y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also invents mouse events from touches, marked SDL_TOUCH_MOUSEID. They are left
            // out here and below, since the finger events already report the same touch.
            if (e.button.windowID == windowId && e.button.which != SDL_TOUCH_MOUSEID &&
                e.button.button == SDL_BUTTON_LEFT) {
                d.mouseDown = true;
                d.toFrame(e.button.x, e.button.y, x, y);
                touches->handleTouchesBegin(1, &id, &x, &y);
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only between a press in this window and its release, so plain hovering
            // produces no touches.
            if (d.mouseDown && e.motion.windowID == windowId &&
                e.motion.which != SDL_TOUCH_MOUSEID) {
                d.toFrame(e.motion.x, e.motion.y, x, y);
                touches->handleTouchesMove(1, &id, &x, &y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // The window id is not compared: a press that began here must end even if the release
            // is reported for another window. mouseDown already ties it to this view.
            if (d.mouseDown && e.button.which != SDL_TOUCH_MOUSEID &&
                e.button.button == SDL_BUTTON_LEFT) {
                d.mouseDown = false;
                d.toFrame(e.button.x, e.button.y, x, y);
                touches->handleTouchesEnd(1, &id, &x, &y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it = d.fingers.find(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (it != d.fingers.end()) {
                    // A repeated down for a finger still in the table keeps its touch id.
                    id = it->second;
                } else {
                    // Ids run on rather than being reused at once: the first two fingers get 1 and
                    // 2, and if the first lifts and another lands, that one gets 3.
                    id = d.nextFingerId++;
                    if (d.nextFingerId <= 0) {
                        d.nextFingerId = 1;
                    }
                    d.fingers[e.tfinger.fingerId] = id;
                }
            } else if (it == d.fingers.end()) {
                break;  // a finger that went down before this view existed
            } else {
                id = it->second;
            }
            const EngineSize& frame = getFrameSize();
            // SDL gives finger positions as fractions of the window, so they are scaled by the
            // frame and need no toFrame: 0.25 across a frame 1920 wide is 480.
            x = e.tfinger.x * frame.width;
            y = e.tfinger.y * frame.height;
            if (e.type == SDL_FINGERDOWN) {
                touches->handleTouchesBegin(1, &id, &x, &y);
            } else if (e.type == SDL_FINGERMOTION) {
                touches->handleTouchesMove(1, &id, &x, &y);
            } else {
                // The finger leaves the table before the end is dispatched, so its next touch
                // counts as a new one with a new id.
                d.fingers.erase(e.tfinger.fingerId);
                touches->handleTouchesEnd(1, &id, &x, &y);
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (d.imeOpen && d.textHandler) {
                d.textHandler(std::string(e.text.text));
            }
            break;
        case SDL_KEYDOWN:
            // Backspace produces no text event, so it is taken from the key press. Holding the key
            // repeats the event and deletes on.
            if (d.imeOpen && e.key.keysym.sym == SDLK_BACKSPACE && d.deleteBackwardHandler) {
                d.deleteBackwardHandler();
            }
            break;
        default:
            break;
    }
}

bool EngineWindowGLView::readPixels(int x, int y, int width, int height,
                                    std::vector<uint8_t>& out) {
    // Emptied first, so that a false result leaves no old pixels in the caller's buffer.
    out.clear();
    const EngineSize& frame = getFrameSize();
    // The rectangle must lie wholly inside the frame; nothing is clipped. In a frame 960 wide, x =
    // 900 with width 60 passes and width 61 fails. makeCurrent stands last, so a bad rectangle
    // does not switch contexts.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > static_cast<int>(frame.width) ||
        y + height > static_cast<int>(frame.height) || !makeCurrent()) {
        return false;
    }
    // Four bytes for each pixel, so 100x50 takes 20000. The size is worked out in size_t so that a
    // large area does not overflow int.
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glext::readPixels(0, x, y, width, height, out.data());
    return true;
}

}  // namespace engine

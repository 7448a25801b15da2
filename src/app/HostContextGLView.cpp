/*
 * Tracks which EGL context the engine's GL state belongs to and tells the engine when that context
 * changes.
 */
#include "app/HostContextGLView.h"

#include <EGL/egl.h>

#include "engine/EngineGLInfo.h"

bool HostContextGLView::hasCurrentContext() {
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

HostContextGLView* HostContextGLView::createForCurrentContext() {
    if (!hasCurrentContext()) {
        return nullptr;
    }
    auto* view = new HostContextGLView();
    // This first call stores the handle and, as context_ starts null, also reports a context
    // change.
    view->makeCurrent();
    return view;
}

bool HostContextGLView::makeCurrent() {
    EGLContext current = eglGetCurrentContext();
    if (current == EGL_NO_CONTEXT) {
        return false;
    }
    if (current != static_cast<EGLContext>(context_)) {
        context_ = current;
        // Cached GL facts and object names belong to the context they came from.
        engine::EngineGLInfo::contextChanged();
    }
    return true;
}

bool HostContextGLView::adoptNewContext() {
    EGLContext current = eglGetCurrentContext();
    if (current == EGL_NO_CONTEXT) {
        return false;
    }
    // There is no comparison with the old handle, because an equal handle may stand for a new
    // context.
    context_ = current;
    engine::EngineGLInfo::contextChanged();
    return true;
}

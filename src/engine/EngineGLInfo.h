#pragma once

#include <string>

namespace engine {

/// What the current GL context reports about itself, read once per context.
///
/// The values are read from the context current on the calling thread at first use and kept
/// until a view makes or destroys a context (contextChanged()). The maximum texture size has a
/// test override so that callers can exercise their "too large for the device" paths on a GL
/// that accepts far larger textures than the target devices.
class EngineGLInfo {
  public:
    /// GL_VENDOR, GL_RENDERER, GL_VERSION, GL_EXTENSIONS; empty without a current context.
    static const std::string& getVendor();
    static const std::string& getRenderer();
    static const std::string& getVersion();
    static const std::string& getExtensions();
    /// True when the extension string lists the name as a whole word.
    static bool hasExtension(const std::string& name);

    /// GL_MAX_TEXTURE_SIZE, or the override while one is set; 0 without a current context.
    static int getMaxTextureSize();
    /// A positive size replaces the context's value; 0 (or less) clears the override.
    static void setMaxTextureSizeOverride(int size);
    /// True when a texture of this pixel size fits the device's maximum.
    static bool fitsMaxTextureSize(unsigned int pixelsWide, unsigned int pixelsHigh);

    /// Textures whose sides are not powers of two (GL_OES_texture_npot or the APPLE/ARB forms).
    static bool supportsNPOT();
    /// GL_OES_framebuffer_object with its entry points available.
    static bool supportsFramebufferObject();

    /// Views call this whenever they create or destroy a context: the cached values are read
    /// again and GL objects of the previous context are no longer deleted by their owners.
    static void contextChanged();
    /// Counts contextChanged() calls; GL objects remember the generation they were made in.
    static unsigned int getContextGeneration();

    /// Entry point of a GL or EGL function by name (extension functions are not exported by
    /// the GLES 1 library); null when unknown.
    static void* getProcAddress(const char* name);
};

}  // namespace engine

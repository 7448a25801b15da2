#pragma once

#include <functional>
#include <string>

namespace engine {
class EngineGLView;
}

/// The game's application object: the renderer initialisation that creates it, the boot that
/// runs when it launches, and the pause and resume hooks.
///
/// Exactly one instance is created, by initRenderer, and it lives until the process ends. Both
/// hosts (the JNI natives of the Android activity and the desktop player) boot through it; the
/// little that differs between them comes in HostValues. Everything runs on the GL thread.
class GameApplication {
  public:
    /// What the host decides for the boot.
    struct HostValues {
        /// The folder development mode reads resources from (android_dev_res_path_prefix).
        std::string devResourcePath;
        /// The device's values, from the build configuration.
        static HostValues defaults();
    };

    /// The four GL strings the boot records and checks the GPU by.
    struct GLStrings {
        std::string vendor;
        std::string renderer;
        std::string version;
        std::string extensions;
    };
    /// Where the boot reads the GL strings from; the engine's current context unless replaced.
    typedef std::function<GLStrings()> GLInfoSource;

    /// What the boot did, for hosts that report it (the player's exit status).
    struct BootResult {
        bool ran = false;
        bool scriptHostCreated = false;
        /// AppInformation::init's result (the boot goes on whatever it is).
        int settingsInit = 0;
        /// The script host's result for "require 'main'": 0 success, 1 failed; -1 not run.
        int mainResult = -1;
    };

    /// Makes the GL view, when there is none yet.
    typedef std::function<engine::EngineGLView*()> ViewFactory;

    /// The one instance; null until initRenderer created it.
    static GameApplication* sharedApplication();

    /// The host's values; set before initRenderer. Defaults to HostValues::defaults().
    static void setHostValues(const HostValues& values);
    static const HostValues& hostValues();
    /// Replaces where the GL strings come from (a GPU the machine does not have); an empty
    /// source goes back to the current context.
    static void setGLInfoSource(GLInfoSource source);

    /// The renderer initialisation for a surface of width x height pixels. When the director
    /// already has a view, the surface was re-created after a context loss: only the texture
    /// reloader runs. Otherwise the factory's view gets the frame size and the design size, the
    /// settings get the origin screen size and scale, the director gets the view, and the
    /// application is created and run (which boots). False when no view could be made.
    static bool initRenderer(int width, int height, const ViewFactory& makeView);

    virtual ~GameApplication();
    /// Nothing to prepare; true.
    virtual bool initInstance();
    /// The boot sequence; true.
    virtual bool onLaunch();
    /// The host paused: stops the frame loop and pauses music and effects.
    virtual void onEnterBackground();
    /// The host resumed: starts the frame loop and resumes music and effects.
    virtual void onEnterForeground();

    /// initInstance, then the launch hook; the launch hook's result.
    bool run();
    const BootResult& bootResult() const { return boot_; }

  protected:
    GameApplication() = default;

  private:
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    void configureDirector();
    void recordGLStrings();
    void findExternalStorage();

    BootResult boot_;
};

#pragma once

#include <functional>
#include <string>

namespace engine {

/// The message box shown to the player; the host decides how it looks.
class EngineMessageBox {
  public:
    using Handler = std::function<void(const std::string& text, const std::string& title)>;

    /// Hands text and title to the host's handler; without one, writes them to the log.
    static void show(const std::string& text, const std::string& title);
    /// Installs the host's handler; an empty one goes back to logging.
    static void setHandler(Handler handler);

  private:
    static Handler& handler();
};

}  // namespace engine

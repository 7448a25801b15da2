#pragma once

#include <mutex>

#include "net/MyThreadClass.h"

class ZrSocketClient;

/// The socket channel's service thread: connects, then services the transport until the
/// channel ends. Its mutex guards the client's message queue.
class ZrSocketClientThread : public MyThreadClass {
  public:
    explicit ZrSocketClientThread(ZrSocketClient* client) : client_(client) {}

    std::mutex& mutex() { return mutex_; }

  protected:
    void InternalThreadEntry() override;

  private:
    ZrSocketClient* const client_;
};

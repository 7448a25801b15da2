/*
 * Passes the new thread on to the client, whose method does the work.
 */
#include "net/ZrSocketClientThread.h"

#include "net/ZrSocketClient.h"

void ZrSocketClientThread::InternalThreadEntry() {
    client_->runServiceThread();
}

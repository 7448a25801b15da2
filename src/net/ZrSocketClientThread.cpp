#include "net/ZrSocketClientThread.h"

#include "net/ZrSocketClient.h"

void ZrSocketClientThread::InternalThreadEntry() {
    m_client->runServiceThread();
}

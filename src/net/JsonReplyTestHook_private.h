#pragma once

#include "net/JsonCommunicationTask.h"

/// Lets the tests and fuzz targets run the reply unwrapping of a JSON task on a body they fed
/// through write_data and header lines they fed through handleHeaderLine, without a transfer.
class JsonReplyTestHook {
  public:
    static void unwrapResponse(JsonCommunicationTask& task) { task.unwrapResponse(); }
    /// Replaces the reply limit of every task (0 restores the configured one), so that tests
    /// reach it with little traffic.
    static void setMaxReplyBytes(int bytes) { JsonCommunicationTask::replyLimitOverride_ = bytes; }
};

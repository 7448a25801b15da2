#pragma once

#include <cstdio>
#include <string>

#include "net/CommunicationTask.h"

/// Downloads a URL into a file. The body goes to a temporary file beside the destination,
/// which replaces the destination only when the transfer completed; an HTTP error reply
/// (404 and the like) counts as completed and becomes the file.
class FileCommunicationTask : public CommunicationTask {
  public:
    FileCommunicationTask(const char* path, const char* url);
    ~FileCommunicationTask() override;

    int begin() override;
    size_t write_data(const char* data, size_t length) override;

    const char* getPath() const { return path_; }

  private:
    bool openTemporaryFile(std::string& name);

    char* path_;
    FILE* file_ = nullptr;
};

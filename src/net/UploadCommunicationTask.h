#pragma once

#include "net/CommunicationTask.h"

/// Uploads a file as the multipart/form-data part "filename", under the file's own name.
/// The reply is read and dropped.
class UploadCommunicationTask : public CommunicationTask {
  public:
    UploadCommunicationTask(const char* path, const char* url);
    ~UploadCommunicationTask() override;

    const char* getPath() const { return path_; }

    int begin() override;
    /// Never installed: the reply is not kept.
    size_t write_data(const char* data, size_t length) override;

  private:
    char* path_;
};

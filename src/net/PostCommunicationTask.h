#pragma once

#include <map>
#include <string>

#include "net/CommunicationTask.h"

/// A multipart/form-data post: one part per field, sent in ascending order of field name.
/// The reply is read and dropped.
class PostCommunicationTask : public CommunicationTask {
  public:
    explicit PostCommunicationTask(const char* url);

    /// Sets a field, replacing an earlier value of the same name. A null name is ignored; a
    /// null value counts as "".
    void addField(const char* name, const char* value);
    const std::map<std::string, std::string>& getFields() const { return fields_; }

    int begin() override;
    /// Never installed: the reply is not kept.
    size_t write_data(const char* data, size_t length) override;

  private:
    std::map<std::string, std::string> fields_;
};

#include "net/PostCommunicationTask.h"

#include <curl/curl.h>

PostCommunicationTask::PostCommunicationTask(const char* url) : CommunicationTask(url) {
    m_worker_slot = 2;
}

void PostCommunicationTask::addField(const char* name, const char* value) {
    if (name == nullptr) {
        return;
    }
    m_fields[name] = value != nullptr ? value : "";
}

int PostCommunicationTask::begin() {
    if (!prepare()) {
        return m_status;
    }
    CURL* curl = static_cast<CURL*>(m_curl);
    curl_mime* form = curl_mime_init(curl);
    bool ok = form != nullptr;
    for (auto it = m_fields.begin(); ok && it != m_fields.end(); ++it) {
        curl_mimepart* part = curl_mime_addpart(form);
        ok = part != nullptr && curl_mime_name(part, it->first.c_str()) == CURLE_OK &&
             curl_mime_data(part, it->second.data(), it->second.size()) == CURLE_OK;
    }
    if (!ok) {
        curl_mime_free(form);
        abandon();
        m_status = kStatusSetupFailed;
        return m_status;
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    discardBody();
    watchHeaders();
    perform();
    curl_mime_free(form);
    return m_status;
}

size_t PostCommunicationTask::write_data(const char*, size_t) {
    return 0;
}

/*
 * Thins out repeated script errors. An error is first reduced to a site key, and admit then keeps
 * the last report time and a held-back count for that key. The table is bounded: once it is full
 * of sites that cannot be forgotten, newcomers share one entry.
 */
#include "script/ErrorReportCoalescer_private.h"

#include <cctype>

std::string ErrorReportCoalescer::siteOf(const std::string& functionName,
                                         const std::string& message) {
    // "chunk:123: text": the location ends at the colon after the line number.
    size_t colon = message.find(':');
    // For "main.lua:12: text" the colon at 8 is followed by digits up to the colon at 11, which
    // gives "main.lua:12". A colon without digits and a second colon, as in a drive letter, moves
    // the search on.
    while (colon != std::string::npos) {
        size_t digits = colon + 1;
        while (digits < message.size() &&
               std::isdigit(static_cast<unsigned char>(message[digits]))) {
            ++digits;
        }
        if (digits > colon + 1 && digits < message.size() && message[digits] == ':') {
            return functionName + "\n" + message.substr(0, digits);
        }
        colon = message.find(':', colon + 1);
    }
    return functionName + "\n" + message;
}

bool ErrorReportCoalescer::admit(const std::string& site, Clock::time_point now, int* heldBack) {
    auto it = sites_.find(site);
    if (it == sites_.end()) {
        if (sites_.size() >= kMaxSites) {
            // Forget the sites whose window has passed with nothing held back.
            for (auto s = sites_.begin(); s != sites_.end();) {
                // A site with a count is kept, since erasing it would lose errors not yet told of.
                s = now - s->second.reported >= window_ && s->second.heldBack == 0 ? sites_.erase(s)
                                                                                   : std::next(s);
            }
        }
        const std::string key = sites_.size() >= kMaxSites ? std::string() : site;
        it = sites_.find(key);
        if (it == sites_.end()) {
            sites_[key].reported = now;
            if (heldBack != nullptr) {
                *heldBack = 0;
            }
            return true;
        }
    }
    Site& s = it->second;
    // With a window of 60 s and a report at 0 s, errors at 10 s and 50 s are held back; one at 60
    // s is reported with a count of 2.
    if (now - s.reported < window_) {
        ++s.heldBack;
        return false;
    }
    if (heldBack != nullptr) {
        *heldBack = s.heldBack;
    }
    s.reported = now;
    s.heldBack = 0;
    return true;
}

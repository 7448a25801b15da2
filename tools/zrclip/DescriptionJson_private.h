/*
 * Each instance keeps a file's path and text, and parse fills a value tree that the caller owns
 * and hands back to the other methods piece by piece. The single-value getters share one
 * convention: an absent key and an explicit null both give the fallback, and a wrong type goes to
 * fail. Messages are placed by turning a value's byte offset into a line and column of the kept
 * text, so values passed in must come from the text that parse read.
 */
#pragma once

// The JSON side of the description reader: parsing with comments allowed and duplicate keys
// refused, positions of values as "file:line:column", and typed access that reports a wrong
// or missing value at its place. Faults are thrown as DescriptionFault and caught by
// DescriptionReader::read, which returns them as its message.

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineGeometry.h"

namespace clip {

/// A description fault, with its place.
struct DescriptionFault {
    std::string message;
};

/// One description file's text and its parsed values.
class DescriptionJson {
  public:
    DescriptionJson(std::string path, std::string text)
        : path_(std::move(path)), text_(std::move(text)) {}

    // The caller's root must outlive its use by the getters, which return converted copies but
    // read straight from this tree.
    void parse(Json::Value& root) {
        Json::CharReaderBuilder builder;
        builder["allowComments"] = true;
        // Without this a second "symbols" or a repeated symbol name would silently replace the
        // first one.
        builder["rejectDupKeys"] = true;
        // Text after the closing brace is an error instead of being ignored.
        builder["failIfExtra"] = true;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (!reader->parse(text_.data(), text_.data() + text_.size(), &root, &errors)) {
            // jsoncpp's messages read "* Line 3, Column 5\n  Syntax error: ..."
            std::string message;
            std::istringstream lines(errors);
            std::string line;
            int line0 = 0;
            int column = 0;
            while (std::getline(lines, line)) {
                if (std::sscanf(line.c_str(), "* Line %d, Column %d", &line0, &column) == 2) {
                    if (!message.empty()) {
                        break;
                    }
                    continue;
                }
                // The first line that is not a position header becomes the message, without its
                // indent; later ones are skipped because message is then filled.
                size_t start = line.find_first_not_of(' ');
                if (start != std::string::npos && message.empty()) {
                    message = line.substr(start);
                }
            }
            // Line and column stay 0 when jsoncpp's text holds no position header.
            throw DescriptionFault{path_ + ":" + std::to_string(line0) + ":" +
                                   std::to_string(column) + ": " +
                                   (message.empty() ? "not valid JSON" : message)};
        }
    }

    /// "file:line:column: path" of a value.
    std::string place(const Json::Value& value, const std::string& where) const {
        // Negative offsets are raised to 0, because the search below needs an offset no smaller
        // than the first line start.
        std::ptrdiff_t offset = std::max<std::ptrdiff_t>(0, value.getOffsetStart());
        // Line starts are found once: every element keeps its place for later messages.
        if (lineStarts_.empty()) {
            lineStarts_.push_back(0);
            for (size_t i = 0; i < text_.size(); ++i) {
                if (text_[i] == '\n') {
                    lineStarts_.push_back(static_cast<std::ptrdiff_t>(i) + 1);
                }
            }
        }
        auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
        std::ptrdiff_t line = next - lineStarts_.begin();
        std::ptrdiff_t column = offset - *(next - 1) + 1;
        return path_ + ":" + std::to_string(line) + ":" + std::to_string(column) +
               (where.empty() ? "" : ": " + where);
    }

    /// The path of a member: "a.b" below "a", "b" at the top ("").
    static std::string member(const std::string& where, const std::string& key) {
        return where.empty() ? key : where + "." + key;
    }

    // Never returns, so the code after a failed check can rely on the check having passed.
    [[noreturn]] void fail(const Json::Value& value, const std::string& where,
                           const std::string& what) const {
        throw DescriptionFault{place(value, where) + ": " + what};
    }

    /// Refuses keys the object does not know: a misspelt key would otherwise go unnoticed.
    void onlyKeys(const Json::Value& object, const std::string& where,
                  std::initializer_list<const char*> known) const {
        if (!object.isObject()) {
            fail(object, where, "should be an object");
        }
        for (const std::string& key : object.getMemberNames()) {
            // key is a std::string, so this compares text and not the addresses of the literals.
            if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) ==
                known.end()) {
                std::string list;
                for (const char* k : known) {
                    list += (list.empty() ? "" : ", ") + std::string(k);
                }
                // The place is that of the key's value, since jsoncpp records offsets for values
                // and not for their keys.
                fail(object[key], member(where, key), "unknown key (known here: " + list + ")");
            }
        }
    }

    /// Members in the order the file gives them (jsoncpp keeps them sorted by name).
    std::vector<std::string> membersInOrder(const Json::Value& object) const {
        std::vector<std::string> names = object.getMemberNames();
        // For {"b": 1, "a": 2} jsoncpp lists a, b; sorting by where the values start gives b, a
        // again.
        std::stable_sort(names.begin(), names.end(),
                         [&](const std::string& a, const std::string& b) {
                             return object[a].getOffsetStart() < object[b].getOffsetStart();
                         });
        return names;
    }

    // With the default fallback a missing key and a given "" look the same, so callers that need a
    // text test the result for empty.
    std::string string(const Json::Value& object, const char* key, const std::string& where,
                       const std::string& fallback = "") const {
        // On a const Value a missing key yields a shared null and adds nothing. The object itself
        // must be an object or null, so callers check that first.
        const Json::Value& v = object[key];
        if (v.isNull()) {
            return fallback;
        }
        if (!v.isString()) {
            fail(v, member(where, key), "should be a string");
        }
        return v.asString();
    }

    double number(const Json::Value& object, const char* key, const std::string& where,
                  double fallback) const {
        const Json::Value& v = object[key];
        if (v.isNull()) {
            return fallback;
        }
        // Booleans are refused explicitly, so true is not read as 1 whatever isNumeric says of it.
        if (!v.isNumeric() || v.isBool()) {
            fail(v, member(where, key), "should be a number");
        }
        return v.asDouble();
    }

    // Both bounds are allowed values. The fallback is checked too, so it has to lie within the
    // range, unlike in integer.
    double numberIn(const Json::Value& object, const char* key, const std::string& where,
                    double fallback, double low, double high) const {
        double value = number(object, key, where, fallback);
        if (value < low || value > high) {
            std::ostringstream range;
            range << "should lie between " << low << " and " << high;
            fail(object[key], member(where, key), range.str());
        }
        return value;
    }

    // The fallback is returned without the range check, so a caller can pass one outside the range
    // to recognise an absent key: 0 with a range from 1, for instance.
    int integer(const Json::Value& object, const char* key, const std::string& where, int fallback,
                int low, int high) const {
        const Json::Value& v = object[key];
        if (v.isNull()) {
            return fallback;
        }
        // isInt accepts 3.0 but not 3.5, and refuses values beyond int such as 3000000000, so
        // asInt below cannot overflow.
        if (!v.isInt() || v.isBool()) {
            fail(v, member(where, key), "should be a whole number");
        }
        int value = v.asInt();
        if (value < low || value > high) {
            fail(v, member(where, key),
                 "should lie between " + std::to_string(low) + " and " + std::to_string(high));
        }
        return value;
    }

    bool boolean(const Json::Value& object, const char* key, const std::string& where,
                 bool fallback) const {
        const Json::Value& v = object[key];
        if (v.isNull()) {
            return fallback;
        }
        if (!v.isBool()) {
            fail(v, member(where, key), "should be true or false");
        }
        return v.asBool();
    }

    /// An array of `count` numbers; false when the key is absent.
    bool numbers(const Json::Value& object, const char* key, const std::string& where, int count,
                 double* out) const {
        const Json::Value& v = object[key];
        // out is left untouched here, so whatever the caller put there before stands as the
        // default.
        if (v.isNull()) {
            return false;
        }
        // The length must match exactly, and out must have room for count doubles.
        if (!v.isArray() || static_cast<int>(v.size()) != count) {
            fail(v, member(where, key),
                 "should be an array of " + std::to_string(count) + " numbers");
        }
        for (int i = 0; i < count; ++i) {
            if (!v[i].isNumeric() || v[i].isBool()) {
                fail(v[i], member(where, key) + "[" + std::to_string(i) + "]",
                     "should be a number");
            }
            out[i] = v[i].asDouble();
        }
        return true;
    }

    // When the key is absent, out keeps its value and the result is false; callers use this to
    // keep a struct's own default.
    bool point(const Json::Value& object, const char* key, const std::string& where,
               engine::EnginePoint& out) const {
        double xy[2];
        if (!numbers(object, key, where, 2, xy)) {
            return false;
        }
        out = engine::EnginePoint(static_cast<float>(xy[0]), static_cast<float>(xy[1]));
        return true;
    }

    /// A pair given as one number (both the same) or as [x, y].
    void pair(const Json::Value& object, const char* key, const std::string& where, float& x,
              float& y) const {
        const Json::Value& v = object[key];
        // 2 sets x and y to 2, and [2, 3] sets them to 2 and 3. Anything else that is not null is
        // reported by numbers as not being an array of 2 numbers; an absent key leaves both as
        // they were.
        if (v.isNumeric() && !v.isBool()) {
            x = y = static_cast<float>(v.asDouble());
            return;
        }
        double xy[2];
        if (numbers(object, key, where, 2, xy)) {
            x = static_cast<float>(xy[0]);
            y = static_cast<float>(xy[1]);
        }
    }

  private:
    std::string path_;
    std::string text_;
    // Byte offset of each line's first character, empty until place first needs it. It is mutable
    // because place is const, and it is filled without a lock, so one object belongs to one
    // thread.
    mutable std::vector<std::ptrdiff_t> lineStarts_;
};

}  // namespace clip

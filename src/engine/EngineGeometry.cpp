/*
 * Converts points, sizes and rectangles to and from brace text and does the rectangle arithmetic.
 * The fromString functions share parseNumbers and differ in how many numbers they ask for; on
 * failure they reset the output to zeros instead of leaving it untouched.
 */
#include "engine/EngineGeometry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

std::string formatNumber(float v) {
    char buf[32];
    // %g keeps six significant digits, so 1.5 gives "1.5" but 1234567 gives "1.23457e+06" and
    // reads back slightly changed.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Reads the numbers of a text such as "{{1,2},{3,4}}" in order, ignoring braces and spaces.
// Exactly `count` numbers must be there.
bool parseNumbers(const std::string& text, float* out, int count) {
    const char* p = text.c_str();
    int found = 0;
    while (*p != '\0') {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // Fails when strtod consumed nothing or when a number follows the last expected one.
        // Testing the count before the store keeps writes inside the caller's array.
        if (end == p || found == count) {
            return false;
        }
        out[found++] = static_cast<float>(v);
        p = end;
    }
    // One opening brace is enough, as nesting is not checked: "1,2" fails, while "{1,2,3,4}"
    // passes for a rectangle.
    return found == count && text.find('{') != std::string::npos;
}

}  // namespace

std::string EnginePoint::toString() const {
    return "{" + formatNumber(x) + "," + formatNumber(y) + "}";
}

bool EnginePoint::fromString(const std::string& text, EnginePoint& out) {
    float v[2];
    if (!parseNumbers(text, v, 2)) {
        out = EnginePoint();
        return false;
    }
    out = EnginePoint(v[0], v[1]);
    return true;
}

std::string EngineSize::toString() const {
    return "{" + formatNumber(width) + "," + formatNumber(height) + "}";
}

bool EngineSize::fromString(const std::string& text, EngineSize& out) {
    float v[2];
    if (!parseNumbers(text, v, 2)) {
        out = EngineSize();
        return false;
    }
    out = EngineSize(v[0], v[1]);
    return true;
}

bool EngineRect::containsPoint(const EnginePoint& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool EngineRect::intersectsRect(const EngineRect& o) const {
    // The strict comparisons make rectangles that merely share an edge intersect, such as
    // {{0,0},{10,10}} and {{10,0},{5,5}}.
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
             o.getMaxY() < getMinY());
}

EngineRect EngineRect::unionWith(const EngineRect& o) const {
    // An empty rectangle still contributes its origin: a default one joined with {{5,5},{2,2}}
    // gives {{0,0},{7,7}}.
    float minX = std::min(getMinX(), o.getMinX());
    float minY = std::min(getMinY(), o.getMinY());
    float maxX = std::max(getMaxX(), o.getMaxX());
    float maxY = std::max(getMaxY(), o.getMaxY());
    return EngineRect(minX, minY, maxX - minX, maxY - minY);
}

std::string EngineRect::toString() const {
    return "{" + origin.toString() + "," + size.toString() + "}";
}

bool EngineRect::fromString(const std::string& text, EngineRect& out) {
    float v[4];
    if (!parseNumbers(text, v, 4)) {
        out = EngineRect();
        return false;
    }
    out = EngineRect(v[0], v[1], v[2], v[3]);
    return true;
}

}  // namespace engine

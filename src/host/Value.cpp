/*
 * Writes a Value as text for reports, picking the form by its kind. Numbers within float range go
 * through floatText, which tries ever longer decimals until one parses back to the same float, and
 * vectors and colors are built from those pieces. Lists call toString on their elements, so nested
 * lists come out in nested brackets.
 */
#include "host/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "host/Component.h"
#include "host/Object.h"

namespace host {

std::string floatText(float x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal to 0 too, so it is written without its sign.
    if (x == 0) return "0";
    char buf[64];
    // Nine significant digits are enough to tell any two floats apart, so one of the passes
    // matches.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(x));
        if (std::strtof(buf, nullptr) == x) break;
    }
    std::string s = buf;
    // Ordinary magnitudes are written without an exponent.
    if (s.find('e') != std::string::npos && std::fabs(x) >= 1e-5f && std::fabs(x) < 1e15f) {
        // 100 arrives here as 1e+02, since one digit already reads back the same, and leaves as
        // 100 with no decimals.
        for (int decimals = 0; decimals <= 20; ++decimals) {
            std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(x));
            if (std::strtof(buf, nullptr) == x) break;
        }
        s = buf;
    }
    return s;
}

std::string Value::toString() const {
    switch (kind) {
        case Kind::None: return "null";
        case Kind::Bool: return b ? "true" : "false";
        case Kind::Int: return std::to_string(i);
        case Kind::Float: {
            // Beyond the float range a float conversion is undefined: shown as the double it is.
            if (std::isfinite(f) && std::fabs(f) > static_cast<double>(std::numeric_limits<float>::max())) {
                char buf[32];
                // 17 significant digits bring any double back exactly.
                std::snprintf(buf, sizeof buf, "%.17g", f);
                return buf;
            }
            return floatText(static_cast<float>(f));
        }
        case Kind::String: return s;
        case Kind::Vec3: return "(" + floatText(v.x) + ", " + floatText(v.y) + ", " + floatText(v.z) + ")";
        case Kind::Color:
            return "(" + floatText(c.r) + ", " + floatText(c.g) + ", " + floatText(c.b) + ", " + floatText(c.a) + ")";
        case Kind::Object: return object ? object->path() : "null";
        case Kind::Component: return component ? component->describe() : "null";
        case Kind::Asset: return asset ? s : "null";
        case Kind::List: {
            std::string out = "[";
            for (std::size_t k = 0; k < list.size(); ++k) out += (k ? ", " : "") + list[k].toString();
            return out + "]";
        }
    }
    return "";
}

}  // namespace host

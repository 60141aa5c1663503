#include "host/ui/Image.h"

#include <cmath>

namespace host {

// NaN reads as empty; other values are clamped.
float Image::fill() const {
    return std::isnan(fillAmount) ? 0.0f : clamp01(fillAmount);
}

}  // namespace host

/*
 * Turns touches and assigned numbers into a value within the range and shows it through the
 * anchors of the fill and handle. The raw number is stored and normalize is applied on each read,
 * so later changes to the range take effect by themselves. setValue is the path that notifies
 * listeners.
 */
#include "host/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "host/Object.h"

namespace host {

float Slider::normalize(float v) const {
    // The limits may be given in either order. NaN becomes the lower one, since clamping would not
    // reliably remove it.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    float out = clamp(v, lo, hi);
    if (wholeNumbers) {
        // Rounding can leave the range, so it is pulled back inward: in 0.2 to 2.6, 2.6 rounds to
        // 3 and becomes 2, while 0.2 rounds to 0 and becomes 1. In 0.2 to 0.8 no whole number fits
        // and the result is 0.2.
        out = std::round(out);
        if (out > hi) out = std::floor(hi);
        if (out < lo) out = std::ceil(lo);
        if (out > hi) out = lo;  // no whole number in the range
    }
    return out;
}

void Slider::setValue(float v) {
    const float before = value();
    raw_ = normalize(v);
    const float now = raw_;
    if (now == before) return;
    // The visuals move before the listeners run, so these see the slider already at its new value.
    placeFillAndHandle();
    const Value arg = Value::ofFloat(now);
    invokeAll(onChange, &arg);
    changed.raise(now);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed range works: from 10 to 0, the value 10
    // gives 0 and the value 0 gives 1.
    if (maxValue == minValue) return 0;
    return clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) return;
    setValue(minValue + (maxValue - minValue) * clamp01(t));
}

float Slider::valueAt(Vec3 p) const {
    const UiRect r = rect();
    float t = 0;
    switch (direction) {
        case Direction::LeftToRight:
            t = r.width != 0 ? (p.x - r.x) / r.width : 0;
            break;
        case Direction::RightToLeft:
            t = r.width != 0 ? (r.x + r.width - p.x) / r.width : 0;
            break;
        case Direction::BottomToTop:
            t = r.height != 0 ? (p.y - r.y) / r.height : 0;
            break;
        case Direction::TopToBottom:
            t = r.height != 0 ? (r.y + r.height - p.y) / r.height : 0;
            break;
    }
    if (std::isnan(t)) t = 0;
    return minValue + (maxValue - minValue) * clamp01(t);
}

void Slider::awake() {
    placeFillAndHandle();
}

void Slider::lateUpdate() {
    // setValueQuietly and direct writes to the range or direction do not move the visuals, so they
    // are placed again here.
    placeFillAndHandle();
}

void Slider::placeFillAndHandle() {
    const float t = normalizedValue();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    auto axis = [&](Vec3& v) -> float& { return vertical ? v.y : v.x; };
    if (RectTransform* f = fill ? fill->get<RectTransform>() : nullptr) {
        // A reversed slider fills from the far end: at t = 0.25 the fill spans 0.75 to 1 and the
        // handle sits at 0.75.
        axis(f->anchorMin) = reversed ? 1 - t : 0;
        axis(f->anchorMax) = reversed ? 1 : t;
    }
    if (RectTransform* h = handle ? handle->get<RectTransform>() : nullptr) {
        axis(h->anchorMin) = reversed ? 1 - t : t;
        axis(h->anchorMax) = reversed ? 1 - t : t;
    }
}

}  // namespace host

#pragma once
// A value between a minimum and a maximum picked by tapping or dragging along the slider.
// The value is always read within the range (and rounded with wholeNumbers), whatever order
// the range and value were given in. A fill and a handle object, when set, are moved along
// with the value through their anchors.
#include "host/Binding.h"
#include "host/Event.h"
#include "host/ui/Selectable.h"

namespace host {

class Slider : public Selectable {
    HOST_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Object* fill = nullptr;    // its anchors span from the start to the value
    Object* handle = nullptr;  // its anchors sit at the value
    Bindings onChange;         // with the new value
    Event<float> changed;

    float value() const { return normalize(raw_); }
    // Raises the change event when the value (after clamping and rounding) changes.
    void setValue(float v);
    // Without any event; the value given is kept as it is and read within the range, so it
    // may come before the range (scene loading, copies).
    void setValueQuietly(float v) { raw_ = v; }
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // The value a touch at this canvas point picks.
    float valueAt(Vec3 canvasPoint) const;

    void awake() override;
    void lateUpdate() override;

protected:
    void handlePress(Vec3 p) override { setValue(valueAt(p)); }
    void handleDrag(Vec3 p) override { setValue(valueAt(p)); }

private:
    float normalize(float v) const;
    void placeFillAndHandle();

    float raw_ = 0;
};

}  // namespace host

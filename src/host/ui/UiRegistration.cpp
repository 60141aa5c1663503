/*
 * Tells the registry how the components are read, written and called by name. registerUi chains
 * one builder per component: field binds a member directly, property goes through a getter and a
 * setter, enumField adds a table of names, and op binds a method. Controls start from the control
 * helper, which adds what they share before their own entries follow. Where a control has both a
 * quiet setter and an ordinary one, the property takes the quiet one and the operation takes the
 * other.
 */
#include "host/ui/UiRegistration.h"

#include "host/Binding.h"
#include "host/Registry.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Label.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/Text3D.h"
#include "host/ui/Toggle.h"

namespace host {

namespace {

// Two spellings lead to one number, so "sliced" and "Sliced" both give 1. A type added here needs
// both entries with the same number.
const EnumInfo kImageTypes{"image type",
                           {{"simple", 0},
                            {"sliced", 1},
                            {"tiled", 2},
                            {"filled", 3},
                            {"Simple", 0},
                            {"Sliced", 1},
                            {"Tiled", 2},
                            {"Filled", 3}}};
// Paired like the image types: "radial180" and "Radial180" both give 3.
const EnumInfo kFillMethods{"fill method",
                            {{"horizontal", 0},
                             {"vertical", 1},
                             {"radial90", 2},
                             {"radial180", 3},
                             {"radial360", 4},
                             {"Horizontal", 0},
                             {"Vertical", 1},
                             {"Radial90", 2},
                             {"Radial180", 3},
                             {"Radial360", 4}}};
// The numbers are the positions in Slider::Direction, where LeftToRight is 0 and TopToBottom is 3.
// Reordering that enum without changing this table would make a name pick a different direction.
const EnumInfo kSliderDirections{"slider direction",
                                 {{"left-to-right", 0},
                                  {"right-to-left", 1},
                                  {"bottom-to-top", 2},
                                  {"top-to-bottom", 3},
                                  {"LeftToRight", 0},
                                  {"RightToLeft", 1},
                                  {"BottomToTop", 2},
                                  {"TopToBottom", 3}}};

// Fields and operations every control has.
template <class T>
ClassBuilder<T> control(Registry& registry) {
    // T has to derive from Selectable, since the shared entries use its methods. The builder is
    // handed back so the caller can go on with the entries of T itself.
    ClassBuilder<T> b = registry.add<T>();
    // The template keyword is needed because the type of b depends on T; without it the < would be
    // read as a comparison. Writing goes through setInteractable, so switching off a pressed
    // control also releases it.
    b.template property<bool>(
        "interactable", [](const T& c) { return c.interactable(); },
        [](T& c, const bool& on) { c.setInteractable(on); });
    b.op("SetInteractable", &Selectable::setInteractable);
    return b;
}

}  // namespace

void registerUi(Registry& registry) {
    // "referenceResolution" and "reference" lead to the same member, so writing one changes what
    // the other reads.
    registry.add<Canvas>()
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("reference", &Canvas::referenceResolution)
        .field("match", &Canvas::match)
        .field("sortOrder", &Canvas::sortOrder);

    // anchor, offsetMin and offsetMax work through methods of RectTransform, while the other
    // entries are plain members. A change to one of those methods also changes what writing the
    // property by name does.
    registry.add<RectTransform>()
        .property<AnchorPreset>(
            "anchor", [](const RectTransform& r) { return r.anchor(); },
            [](RectTransform& r, const AnchorPreset& p) { r.setAnchor(p); })
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("size", &RectTransform::size)
        .field("position", &RectTransform::position)
        .property<Vec3>(
            "offsetMin", [](const RectTransform& r) { return r.offsetMin(); },
            [](RectTransform& r, const Vec3& v) { r.setOffsetMin(v); })
        .property<Vec3>(
            "offsetMax", [](const RectTransform& r) { return r.offsetMax(); },
            [](RectTransform& r, const Vec3& v) { r.setOffsetMax(v); });

    registry.add<Image>()
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("raycastTarget", &Image::raycastTarget)
        .enumField("imageType", &Image::type, kImageTypes)
        .enumField("fillMethod", &Image::fillMethod, kFillMethods)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("preserveAspect", &Image::preserveAspect)
        .field("rotation", &Image::rotation)
        .op("SetSprite", &Image::setSprite);

    registry.add<Label>()
        .field("text", &Label::text)
        .field("font", &Label::font)
        .field("fontSize", &Label::fontSize)
        .enumField("fontStyle", &Label::fontStyle, fontStyleNames())
        .field("color", &Label::color)
        .enumField("alignment", &Label::alignment, textAlignmentNames())
        .field("wrap", &Label::wrap)
        .field("bestFit", &Label::bestFit)
        .field("minFontSize", &Label::minFontSize)
        .field("raycastTarget", &Label::raycastTarget)
        .op("SetText", &Label::setText);

    // Takes its alignment names from the same table as Label, so a name means the same in both
    // kinds of text.
    registry.add<Text3D>()
        .field("text", &Text3D::text)
        .field("font", &Text3D::font)
        .field("fontSize", &Text3D::fontSize)
        .field("characterSize", &Text3D::characterSize)
        .field("color", &Text3D::color)
        .enumField("alignment", &Text3D::alignment, textAlignmentNames())
        .op("SetText", &Text3D::setText);

    control<Button>(registry)
        .field("onPress", &Button::onPress)
        .field("onRelease", &Button::onRelease)
        .field("onClick", &Button::onClick)
        .enumField("back", &Button::back, backKeyNames())
        .op("Press", &Button::press)
        .op("Release", &Button::release)
        .op("Click", &Button::click);

    // Writing isOn raises no event, so loading a scene with a switched-on toggle does not run its
    // onChange. The SetOn and Flip operations go through setIsOn and do raise it when the state
    // changes.
    control<Toggle>(registry)
        .property<bool>(
            "isOn", [](const Toggle& t) { return t.isOn(); },
            [](Toggle& t, const bool& on) { t.setIsOnQuietly(on); })
        .field("group", &Toggle::group)
        .field("checkmark", &Toggle::checkmark)
        .field("onChange", &Toggle::onChange)
        .op("SetOn", &Toggle::setIsOn)
        .op("Flip", &Toggle::flip);

    // The value may be written before the range. With the default range of 0 to 1, writing 5 keeps
    // 5 but reads as 1; once maxValue becomes 10 it reads as 5. SetValue is the entry that raises
    // the change event.
    control<Slider>(registry)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .property<float>(
            "value", [](const Slider& s) { return s.value(); },
            [](Slider& s, const float& v) { s.setValueQuietly(v); })
        .enumField("direction", &Slider::direction, kSliderDirections)
        .field("fill", &Slider::fill)
        .field("handle", &Slider::handle)
        .field("onChange", &Slider::onChange)
        .op("SetValue", &Slider::setValue);

    // As with the slider, the value property uses the quiet setter and SetValue the ordinary one.
    control<Dropdown>(registry)
        .field("options", &Dropdown::options)
        .property<int>(
            "value", [](const Dropdown& d) { return d.value(); },
            [](Dropdown& d, const int& i) { d.setValueQuietly(i); })
        .field("label", &Dropdown::label)
        .field("itemHeight", &Dropdown::itemHeight)
        .field("onChange", &Dropdown::onChange)
        .op("SetValue", &Dropdown::setValue)
        .op("Open", &Dropdown::open)
        .op("Close", &Dropdown::close);

    // contentType and characterLimit go through their setters rather than binding members, and
    // text is written with setTextQuietly, while the SetText operation calls setText.
    control<InputField>(registry)
        .property<InputField::ContentType>(
            "contentType", [](const InputField& f) { return f.contentType(); },
            [](InputField& f, const InputField::ContentType& t) { f.setContentType(t); })
        .property<int>(
            "characterLimit", [](const InputField& f) { return f.characterLimit(); },
            [](InputField& f, const int& n) { f.setCharacterLimit(n); })
        .property<std::string>(
            "text", [](const InputField& f) { return f.text(); },
            [](InputField& f, const std::string& s) { f.setTextQuietly(s); })
        .field("label", &InputField::label)
        .field("placeholder", &InputField::placeholder)
        .field("onChange", &InputField::onChange)
        .field("onSubmit", &InputField::onSubmit)
        .op("SetText", &InputField::setText)
        .op("Submit", &InputField::submit)
        .op("Activate", &InputField::activate)
        .op("Deactivate", &InputField::deactivate);
}

}  // namespace host

#pragma once
// A choice from a list of texts. A tap opens the list below the control; while it is open
// it takes every touch: a tap on an option picks it and closes the list, a tap anywhere else
// closes it without a change. The value is the chosen index, always read within the options.
#include <string>
#include <vector>

#include "host/Binding.h"
#include "host/Event.h"
#include "host/ui/Selectable.h"

namespace host {

class Label;

class Dropdown : public Selectable {
    HOST_COMPONENT(Dropdown)
public:
    std::vector<std::string> options;
    Label* label = nullptr;  // shows the chosen option's text
    float itemHeight = 0;    // height of one option row; 0 uses the control's own height
    Bindings onChange;       // with the new index
    Event<int> changed;

    // Within 0..options-1 (0 without options).
    int value() const { return clampIndex(raw_); }
    // Raises the change event when the index (after clamping) changes.
    void setValue(int index);
    // Without any event; kept as given and read within the options, so it may come before
    // the options (scene loading, copies).
    void setValueQuietly(int index) { raw_ = index; }
    std::string selectedText() const;
    void setOptions(std::vector<std::string> texts);

    bool isOpen() const { return open_; }
    void open();
    void close() { open_ = false; }

    // The open list, in canvas space: one row per option downward from the control's bottom.
    int optionCount() const { return static_cast<int>(options.size()); }
    UiRect optionRect(int index) const;
    int optionAt(Vec3 canvasPoint) const;  // -1 off the list

    void awake() override;
    void lateUpdate() override;
    void onDisable() override;

protected:
    void handlePress(Vec3 p) override;
    void handleClick(Vec3 p) override;

private:
    int clampIndex(int index) const;
    void showChoice();

    int raw_ = 0;
    bool open_ = false;
    int pressedOption_ = -1;
};

}  // namespace host

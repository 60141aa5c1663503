#pragma once
// Registers the UI components (Canvas, RectTransform, Image, Label, Text3D, Button, Toggle,
// Slider, Dropdown, InputField) with their fields and operations.
namespace host {
class Registry;
void registerUi(Registry& registry);
}  // namespace host

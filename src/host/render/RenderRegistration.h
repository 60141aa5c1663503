#pragma once
// Registers the drawing components (MeshRenderer, Camera, Light, RenderSettings) with the
// class registry.
namespace host {

class Registry;

void registerRender(Registry& registry);

}  // namespace host

#pragma once
// Registers the physics components (Collider, Rigidbody) with the component registry.
namespace host {
class Registry;
void registerPhysics(Registry& registry);
}  // namespace host

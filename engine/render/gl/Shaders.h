#pragma once

namespace engine::render::gl::shaders {

// Meshes (instanced) and per-frame geometry; LIT, PARTICLE and FOG are defined per program.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUIVertex;
extern const char* const kUIFragment;

}  // namespace engine::render::gl::shaders

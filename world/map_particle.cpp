// Particles.
#include "map_particle.hpp"

bool Particle::update(float dt) {
    x += dt * speed * dx;
    y += dt * speed * dy;
    duration -= dt;
    return duration > 0.0f;
}

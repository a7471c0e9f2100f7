#pragma once

#include <random>

namespace kube {

// This thread's random engine, seeded once from the system's entropy.
std::mt19937_64& random_engine();

}  // namespace kube

// The benchmarks run the game's code with the game's own services installed.
#include "app/global_services.hpp"

namespace {
[[maybe_unused]] const bool kInstalled = (cling::install_services(), true);
}  // namespace

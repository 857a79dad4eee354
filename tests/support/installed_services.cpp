// Every test program that reaches the interface floor starts with the
// game's own services installed, as the game does; a test that wants a
// double installs it for its scope with game::ScopedServices.
#include <gtest/gtest.h>

#include "app/global_services.hpp"

namespace {

class InstalledServices : public ::testing::Environment {
public:
    void SetUp() override { cling::install_services(); }
};

[[maybe_unused]] ::testing::Environment* const kInstalled =
    ::testing::AddGlobalTestEnvironment(new InstalledServices);

}  // namespace

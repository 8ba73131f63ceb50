#include <gtest/gtest.h>

#include "TemporaryHome.h"

#include <memory>

namespace
{
// Every processor reads the user preset folder when it is created: no test may see, or
// write into, the documents of the user who runs the suite.
struct TemporaryHomeEnvironment : testing::Environment
{
    void SetUp() override { home = std::make_unique<TemporaryHome>(); }
    void TearDown() override { home.reset(); }

    std::unique_ptr<TemporaryHome> home;
};

[[maybe_unused]] const auto* const environment = testing::AddGlobalTestEnvironment (new TemporaryHomeEnvironment);
} // namespace

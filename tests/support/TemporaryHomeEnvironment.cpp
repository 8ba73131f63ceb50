#include <gtest/gtest.h>

#include "TemporaryHome.h"

#include <memory>

namespace
{
// Every processor reads the user preset folder when it is created: no test may see, or
// write into, the documents of the user who runs the suite, nor what another test of the
// same process saved there. The whole run has a temporary home (for suite set-ups, such as
// scanning the built plug-ins), and each test a fresh one of its own inside that run.
struct TemporaryHomeForTheRun : testing::Environment
{
    void SetUp() override { home = std::make_unique<TemporaryHome>(); }
    void TearDown() override { home.reset(); }

    std::unique_ptr<TemporaryHome> home;
};

class TemporaryHomeForEachTest : public testing::EmptyTestEventListener
{
    void OnTestStart (const testing::TestInfo&) override { home = std::make_unique<TemporaryHome>(); }
    void OnTestEnd (const testing::TestInfo&) override { home.reset(); }

    std::unique_ptr<TemporaryHome> home;
};

[[maybe_unused]] const bool registered = []
{
    testing::AddGlobalTestEnvironment (new TemporaryHomeForTheRun);
    testing::UnitTest::GetInstance()->listeners().Append (new TemporaryHomeForEachTest);
    return true;
}();
} // namespace

# How the GoogleTest binaries become CTest tests.
find_package(GTest REQUIRED)
include(GoogleTest)

# A build whose JUCE keeps its assertions and leak detector (no NDEBUG): a failed jassert or
# a leak report, printed by any process a test runs, fails that test.
option(OSTRADA_FAIL_ON_JUCE_ASSERTIONS "Fail tests whose output reports a JUCE assertion or leak" OFF)
set(OSTRADA_TEST_PROPERTIES TIMEOUT 300)
if(OSTRADA_FAIL_ON_JUCE_ASSERTIONS)
    list(APPEND OSTRADA_TEST_PROPERTIES
         FAIL_REGULAR_EXPRESSION "JUCE Assertion failure|Leaked objects detected")
endif()

# Every test of `target` as a CTest test of its own, plus the whole binary in one process
# in a shuffled order (fixed seed), which shows tests that depend on each other. Suites whose
# name ends in "Slow" (whole kick matches, seconds each) carry the label "slow", which the
# sanitizer stage leaves out; the shuffled run leaves them out too, as they run on their own.
function(ostrada_add_gtests target)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 TEST_FILTER "-*Slow.*" ${ARGN}
                         PROPERTIES ${OSTRADA_TEST_PROPERTIES})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 TEST_FILTER "*Slow.*" ${ARGN}
                         PROPERTIES ${OSTRADA_TEST_PROPERTIES} LABELS slow)
    add_test(NAME ${target}.AllInOneProcessShuffled
             COMMAND ${target} --gtest_shuffle --gtest_random_seed=1213 --gtest_brief=1 "--gtest_filter=-*Slow.*")
    set_tests_properties(${target}.AllInOneProcessShuffled PROPERTIES
        ${OSTRADA_TEST_PROPERTIES} TIMEOUT 1200 LABELS whole-binary)
endfunction()

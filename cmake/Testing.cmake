# How the GoogleTest binaries become CTest tests.
if(CMAKE_CROSSCOMPILING)
    # Debian ships GoogleTest built for Linux only, and its sources (package googletest) for
    # the rest; a cross build compiles them, as system headers so that our warnings stay ours.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    # Its targets come with the GTest:: names of the installed package.
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
else()
    find_package(GTest REQUIRED)
endif()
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
# LABEL gives the binary's other tests a label (the shuffled run keeps "whole-binary").
function(ostrada_add_gtests target)
    cmake_parse_arguments(arg "" "LABEL" "" ${ARGN})
    if(CMAKE_CROSSCOMPILING)
        ostrada_add_emulated_gtests(${target})
        return()
    endif()
    set(properties ${OSTRADA_TEST_PROPERTIES})
    if(arg_LABEL)
        list(APPEND properties LABELS ${arg_LABEL})
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 TEST_FILTER "-*Slow.*" ${arg_UNPARSED_ARGUMENTS}
                         PROPERTIES ${properties})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 TEST_FILTER "*Slow.*" ${arg_UNPARSED_ARGUMENTS}
                         PROPERTIES ${OSTRADA_TEST_PROPERTIES} LABELS slow)
    add_test(NAME ${target}.AllInOneProcessShuffled
             COMMAND ${target} --gtest_shuffle --gtest_random_seed=1213 --gtest_brief=1 "--gtest_filter=-*Slow.*")
    set_tests_properties(${target}.AllInOneProcessShuffled PROPERTIES
        ${OSTRADA_TEST_PROPERTIES} TIMEOUT 1200 LABELS whole-binary)
endfunction()

# The tests that run threads against each other live in a `threads` folder of their layer's
# tests, each folder a binary of its own. They carry the label "threads", which is how the
# ThreadSanitizer stage (scripts/test.sh) finds them, and the target ostrada_thread_tests
# builds them all.
add_custom_target(ostrada_thread_tests)
function(ostrada_add_thread_gtests target)
    ostrada_add_gtests(${target} LABEL threads)
    add_dependencies(ostrada_thread_tests ${target})
endfunction()

# A cross-built binary runs under the emulator (Wine: CMAKE_CROSSCOMPILING_EMULATOR), which
# takes a second or more to start a process: the binary runs whole, as one test, in the
# same shuffled order as above, and its slow suites as a second one. Listing the tests
# would also need the emulator while building.
function(ostrada_add_emulated_gtests target)
    add_test(NAME ${target}.AllInOneProcessShuffled
             COMMAND ${target} --gtest_shuffle --gtest_random_seed=1213 --gtest_brief=1 "--gtest_filter=-*Slow.*")
    set_tests_properties(${target}.AllInOneProcessShuffled PROPERTIES
        ${OSTRADA_TEST_PROPERTIES} TIMEOUT 1200 LABELS whole-binary)
    add_test(NAME ${target}.Slow COMMAND ${target} --gtest_brief=1 "--gtest_filter=*Slow.*")
    set_tests_properties(${target}.Slow PROPERTIES ${OSTRADA_TEST_PROPERTIES} TIMEOUT 1200 LABELS slow)
endfunction()

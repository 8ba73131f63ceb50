# The framework: Debian's JUCE 7.0.5 by default. OSTRADA_JUCE_DIR names a JUCE 8 source tree
# (8.0.6 or later, kept outside this project) to build against instead: the JUCE that the
# Windows and macOS builds use. scripts/test-juce8.sh builds and tests that way.
set(OSTRADA_JUCE_DIR "" CACHE PATH "A JUCE 8 source tree to build against instead of the system's JUCE 7")

if(OSTRADA_JUCE_DIR)
    if(NOT EXISTS "${OSTRADA_JUCE_DIR}/CMakeLists.txt")
        message(FATAL_ERROR "OSTRADA_JUCE_DIR (${OSTRADA_JUCE_DIR}) is not a JUCE source tree")
    endif()
    add_subdirectory("${OSTRADA_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)
    # JUCE's own project() call holds its version.
    get_directory_property(OSTRADA_JUCE_VERSION DIRECTORY "${OSTRADA_JUCE_DIR}" DEFINITION JUCE_VERSION)
    if(OSTRADA_JUCE_VERSION VERSION_LESS 8.0.6)
        message(FATAL_ERROR "OSTRADA_JUCE_DIR holds JUCE ${OSTRADA_JUCE_VERSION}; this needs 8.0.6 or later")
    endif()
    if(NOT MSVC)
        # The VST3 SDK in JUCE 8's modules spells its chunk tags as multi-character literals,
        # which the compiler warns about by default; JUCE's modules compile into our targets.
        add_compile_options(-Wno-multichar)
    endif()
else()
    find_package(JUCE 7.0.5 EXACT CONFIG REQUIRED)
    set(OSTRADA_JUCE_VERSION "${JUCE_VERSION}")
endif()
message(STATUS "Building against JUCE ${OSTRADA_JUCE_VERSION}")

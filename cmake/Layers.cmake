# Our code is built in layers, lowest first, each a static library that links only the
# layers below it:
#   ostrada_engine   source/engine   the DSP, on juce_core and juce_audio_basics only
#   ostrada_matching source/matching kick analysis and the search for settings that sound
#                                    like a reference kick, on the engine alone
#   ostrada_files    source/files    audio files in and out, the embedded top bank
#   ostrada_presets  source/presets  host state and presets, on plain values
#   Ostrada          source/plugin and source/editor: the processor, its glue and the editor,
#                    in the plug-in's shared-code target (cmake/SharedCode.cmake)
# A layer compiles the JUCE modules that it is the first to need, so that every JUCE module
# is still compiled once per build folder. CheckLayers.cmake refuses an include that goes
# up a layer.

# Settings that every file built against JUCE must agree on.
add_library(ostrada_juce_config INTERFACE)
target_compile_definitions(ostrada_juce_config INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)
if(OSTRADA_JUCE_VERSION VERSION_LESS 8)
    # JUCE 8 has no splash screen, and warns when told not to show one.
    target_compile_definitions(ostrada_juce_config INTERFACE JUCE_DISPLAY_SPLASH_SCREEN=0)
endif()

# Moves the sources of JUCE modules into `target`: JUCE's module targets carry their .cpp
# files as interface sources, which every target linking them would compile again.
function(ostrada_take_juce_modules target)
    foreach(module IN LISTS ARGN)
        get_target_property(module_sources ${module} INTERFACE_SOURCES)
        if(module_sources)
            target_sources(${target} PRIVATE ${module_sources})
            set_target_properties(${module} PROPERTIES INTERFACE_SOURCES "")
        endif()
        target_link_libraries(${target} PUBLIC juce::${module})
    endforeach()
endfunction()

# A layer's own sources, with JUCE's recommended warnings. Position-independent and hidden,
# since the layers end up inside the plug-in modules.
function(ostrada_add_layer target folder)
    file(GLOB sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/source/${folder}/*.cpp"
        "${PROJECT_SOURCE_DIR}/source/${folder}/*.h")
    add_library(${target} STATIC ${sources})
    ostrada_enable_warnings(${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/source")
    target_link_libraries(${target} PRIVATE juce::juce_recommended_config_flags)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN TRUE)
    add_dependencies(${target} ostrada_layer_check)
endfunction()

# The include check runs before any layer compiles, and again whenever a source changes.
file(GLOB_RECURSE OSTRADA_ALL_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/source/*.cpp" "${PROJECT_SOURCE_DIR}/source/*.h")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/layers-checked.stamp"
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}/source"
            -P "${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake"
    COMMAND "${CMAKE_COMMAND}" -E touch "${CMAKE_BINARY_DIR}/layers-checked.stamp"
    DEPENDS ${OSTRADA_ALL_SOURCES} "${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake"
    COMMENT "Checking that no include goes up a layer"
    VERBATIM)
add_custom_target(ostrada_layer_check DEPENDS "${CMAKE_BINARY_DIR}/layers-checked.stamp")

# The DSP. Its tests and benchmarks link this alone, with no window, host or file format.
function(ostrada_add_engine_layer)
    ostrada_add_layer(ostrada_engine engine)
    target_link_libraries(ostrada_engine PUBLIC ostrada_juce_config)
    ostrada_take_juce_modules(ostrada_engine juce_core juce_audio_basics)

    if(NOT MSVC)
        # The voice evaluates its curves over spans, and the drive stage its curve, in loops
        # with a few selects. Floating-point traps are never enabled, so the compiler may
        # compute both sides of a select, which is what lets those loops vectorise. Results
        # are unchanged (this is not fast-math).
        set_property(SOURCE "${PROJECT_SOURCE_DIR}/source/engine/KickVoice.cpp"
                            "${PROJECT_SOURCE_DIR}/source/engine/OutputChain.cpp" APPEND PROPERTY
            COMPILE_OPTIONS -fno-trapping-math)
    endif()
endfunction()

# The kick matcher behind the renderer's --match: it only renders and measures kicks.
function(ostrada_add_matching_layer)
    ostrada_add_layer(ostrada_matching matching)
    target_link_libraries(ostrada_matching PUBLIC ostrada_engine)
endfunction()

# Sample files, the embedded bank and the exported WAV.
function(ostrada_add_files_layer)
    ostrada_add_layer(ostrada_files files)
    ostrada_take_juce_modules(ostrada_files juce_audio_formats)
    target_link_libraries(ostrada_files
        PUBLIC ostrada_engine PkgConfig::OSTRADA_CODECS
        PRIVATE OstradaBinaryData)
endfunction()

# The host state, the factory presets and the user preset files, on plain values.
function(ostrada_add_presets_layer)
    ostrada_add_layer(ostrada_presets presets)
    target_link_libraries(ostrada_presets PUBLIC ostrada_files)

    if(NOT MSVC)
        # Hosts recall factory presets by index, so their generated float values must be
        # bit-identical in every build. GCC fuses a * b + c into one rounding by default,
        # which changes some of them; the file itself refuses fast-math.
        set_property(SOURCE "${PROJECT_SOURCE_DIR}/source/presets/FactoryPresets.cpp" APPEND PROPERTY
            COMPILE_OPTIONS -ffp-contract=off)
    endif()
endfunction()

# The plug-in's shared-code target holds the JUCE modules and our sources. It is
# compiled once and linked by the VST3 and standalone wrappers, the tests, the benchmarks
# and the tools.

find_package(PkgConfig REQUIRED)
# Debian's JUCE decodes FLAC and Ogg Vorbis with the system libraries but does not say so.
pkg_check_modules(OSTRADA_CODECS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)

function(ostrada_configure_shared_code target)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/source/*.cpp"
        "${PROJECT_SOURCE_DIR}/source/*.h")
    # The standalone program's own application and window go into its wrapper alone.
    list(FILTER sources EXCLUDE REGEX "/source/plugin/")
    target_sources(${target} PRIVATE ${sources})
    ostrada_enable_warnings(${sources})

    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/source")

    # The voice evaluates its curves over spans in loops with a few selects. Floating-point
    # traps are never enabled, so the compiler may compute both sides of a select, which is
    # what lets those loops vectorise. Results are unchanged (this is not fast-math).
    if(NOT MSVC)
        set_property(SOURCE "${PROJECT_SOURCE_DIR}/source/engine/KickVoice.cpp"
                            "${PROJECT_SOURCE_DIR}/source/editor/WaveformPreview.cpp" APPEND PROPERTY
            COMPILE_OPTIONS -fno-trapping-math)
        # Hosts recall factory presets by index, so their generated float values must be
        # bit-identical in every build. GCC fuses a * b + c into one rounding by default,
        # which changes some of them; the file itself refuses fast-math.
        set_property(SOURCE "${PROJECT_SOURCE_DIR}/source/presets/FactoryPresets.cpp" APPEND PROPERTY
            COMPILE_OPTIONS -ffp-contract=off)
    endif()

    target_compile_definitions(${target} PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_MP3AUDIOFORMAT=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        # Hosting code for the host tests, which load the built bundles. JUCE is compiled
        # only here; the plug-in itself never calls it.
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1)

    target_link_libraries(${target}
        PRIVATE
            OstradaBinaryData
            juce::juce_audio_utils
            juce::juce_audio_processors
            juce::juce_audio_formats
            juce::juce_recommended_config_flags
        PUBLIC
            PkgConfig::OSTRADA_CODECS)
endfunction()

# Tests, benchmarks and tools link the already-compiled shared code and see the same
# module headers and definitions, without compiling any JUCE module again.
function(ostrada_link_shared_code target)
    target_link_libraries(${target} PRIVATE Ostrada)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Ostrada,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:Ostrada,COMPILE_DEFINITIONS>)
endfunction()

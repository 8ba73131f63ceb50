# The plug-in's shared-code target holds the processor, its glue and the editor, on top of
# the lower layers (cmake/Layers.cmake), and the JUCE modules no lower layer compiles. It is
# compiled once and linked by the VST3, LV2 and standalone wrappers, the tests, the
# benchmarks and the tools.

find_package(PkgConfig REQUIRED)
# Debian's JUCE decodes FLAC and Ogg Vorbis with the system libraries but does not say so.
pkg_check_modules(OSTRADA_CODECS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)
if(WIN32)
    # The Windows build links static cross-builds of them (scripts/build-windows.sh), and of
    # the image libraries that JUCE's Linux build finds by itself. FLAC's headers would
    # otherwise declare its functions as imported from a DLL.
    pkg_check_modules(OSTRADA_IMAGE_CODECS REQUIRED IMPORTED_TARGET libpng libjpeg)
    set_property(TARGET PkgConfig::OSTRADA_CODECS APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS FLAC__NO_DLL)
endif()

function(ostrada_configure_shared_code target)
    file(GLOB sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/source/plugin/*.cpp"
        "${PROJECT_SOURCE_DIR}/source/plugin/*.h"
        "${PROJECT_SOURCE_DIR}/source/editor/*.cpp"
        "${PROJECT_SOURCE_DIR}/source/editor/*.h")
    target_sources(${target} PRIVATE ${sources})
    ostrada_enable_warnings(${sources})
    add_dependencies(${target} ostrada_layer_check)

    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/source")

    if(NOT MSVC)
        # The preview runs the voice's span loops too (see the engine layer).
        set_property(SOURCE "${PROJECT_SOURCE_DIR}/source/editor/WaveformPreview.cpp" APPEND PROPERTY
            COMPILE_OPTIONS -fno-trapping-math)
    endif()

    target_compile_definitions(${target} PUBLIC
        # Hosting code for the host tests, which load the built bundles. The plug-in itself
        # never calls it, and its modules export none of it (cmake/ModuleExports.cmake).
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1)

    target_link_libraries(${target}
        PUBLIC
            ostrada_presets
            ostrada_matching # the editor's kick match
        PRIVATE
            OstradaBinaryData # the editor's logo
            juce::juce_audio_utils
            juce::juce_audio_processors
            juce::juce_recommended_config_flags)
    if(WIN32)
        target_link_libraries(${target} PRIVATE PkgConfig::OSTRADA_IMAGE_CODECS)
    endif()
endfunction()

# Tests, benchmarks and tools above the lower layers link the already-compiled shared code
# and see the same module headers and definitions, without compiling any JUCE module again.
function(ostrada_link_shared_code target)
    target_link_libraries(${target} PRIVATE Ostrada)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Ostrada,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:Ostrada,COMPILE_DEFINITIONS>)
endfunction()

# The standalone program runs our own application around JUCE's standalone window. Its
# sources (source/standalone) and the switch to a custom application are given to the
# standalone wrapper alone, so the plug-in modules are built exactly as before.
function(ostrada_configure_standalone_app target)
    file(GLOB sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/source/standalone/*.cpp"
        "${PROJECT_SOURCE_DIR}/source/standalone/*.h")
    target_sources(${target}_Standalone PRIVATE ${sources})
    ostrada_enable_warnings(${sources})
    target_compile_definitions(${target}_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
endfunction()

# The standalone program's device setup offers JACK beside ALSA. Only JUCE's device code
# reads the switch, and it opens libjack at run time (dlopen), so nothing links it: without
# a JACK server, or without libjack, the program starts on ALSA as before. That code is
# compiled once, into the shared code; the plug-ins carry it too but never open a device.
function(ostrada_enable_jack target)
    get_target_property(module_sources juce::juce_audio_devices INTERFACE_SOURCES)
    list(FILTER module_sources INCLUDE REGEX "/juce_audio_devices\\.cpp$")
    if(NOT module_sources)
        message(FATAL_ERROR "JUCE's device code was not found: JACK cannot be switched on")
    endif()
    set_property(SOURCE ${module_sources} TARGET_DIRECTORY ${target} APPEND PROPERTY
        COMPILE_DEFINITIONS JUCE_JACK=1)
endfunction()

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

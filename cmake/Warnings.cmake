# JUCE's recommended warnings apply to our own sources only: the JUCE modules compiled
# into the shared-code target keep their own (quieter) settings.
function(ostrada_enable_warnings)
    foreach(source IN LISTS ARGN)
        set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_OPTIONS
            "$<TARGET_PROPERTY:juce::juce_recommended_warning_flags,INTERFACE_COMPILE_OPTIONS>")
    endforeach()
endfunction()

# A target made only of our code (tests, tools, benchmarks) takes the warnings whole.
function(ostrada_target_warnings target)
    target_link_libraries(${target} PRIVATE juce::juce_recommended_warning_flags)
endfunction()

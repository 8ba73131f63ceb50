# Sanitizer builds of the whole project, JUCE included, in build folders of their own:
#   -DOSTRADA_SANITIZE=thread             ThreadSanitizer
#   -DOSTRADA_SANITIZE=address,undefined  AddressSanitizer with UndefinedBehaviorSanitizer
set(OSTRADA_SANITIZE "" CACHE STRING "Sanitizers to build with (e.g. thread, or address,undefined)")

if(OSTRADA_SANITIZE)
    set(sanitize_flags -fsanitize=${OSTRADA_SANITIZE} -fno-omit-frame-pointer -g)
    if(OSTRADA_SANITIZE MATCHES "undefined")
        # Reports stop the run. The checks named below stay recoverable only so that their
        # JUCE-internal reports can be suppressed by name (tests/sanitizers/ubsan.supp, each
        # with its reason); any other report of theirs still stops the run (halt_on_error).
        list(APPEND sanitize_flags -fno-sanitize-recover=undefined
             -fsanitize-recover=shift-base,signed-integer-overflow,function,bounds)
    endif()
    add_compile_options(${sanitize_flags})
    add_link_options(-fsanitize=${OSTRADA_SANITIZE})
endif()

# A plug-in module finds the sanitizer runtime in the host process that loads it, so in a
# sanitizer build its link must leave those symbols open (JUCE links modules with
# --no-undefined).
function(ostrada_allow_sanitizer_runtime_in_modules)
    if(OSTRADA_SANITIZE)
        foreach(target IN LISTS ARGN)
            if(TARGET ${target})
                target_link_options(${target} PRIVATE -Wl,-z,undefs)
            endif()
        endforeach()
    endif()
endfunction()

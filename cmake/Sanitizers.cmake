# Sanitizer builds of the whole project, JUCE included, in build folders of their own:
#   -DOSTRADA_SANITIZE=thread             ThreadSanitizer
#   -DOSTRADA_SANITIZE=address,undefined  AddressSanitizer with UndefinedBehaviorSanitizer
set(OSTRADA_SANITIZE "" CACHE STRING "Sanitizers to build with (e.g. thread, or address,undefined)")

if(OSTRADA_SANITIZE)
    set(sanitize_flags -fsanitize=${OSTRADA_SANITIZE} -fno-omit-frame-pointer -g)
    if(OSTRADA_SANITIZE MATCHES "undefined")
        list(APPEND sanitize_flags -fno-sanitize-recover=undefined)
    endif()
    add_compile_options(${sanitize_flags})
    add_link_options(-fsanitize=${OSTRADA_SANITIZE})
endif()

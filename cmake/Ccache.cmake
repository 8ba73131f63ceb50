# Recompiling JUCE dominates a clean build; ccache makes repeated clean builds cheap.
find_program(OSTRADA_CCACHE ccache)
if(OSTRADA_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${OSTRADA_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${OSTRADA_CCACHE}")
endif()

# libFuzzer targets, one per outside input, built with clang in a sanitizer build:
#   -DCMAKE_CXX_COMPILER=clang++ -DOSTRADA_SANITIZE=address,undefined -DOSTRADA_FUZZ=ON
# Everything is compiled with fuzzer coverage so the targets can link the shared code.
option(OSTRADA_FUZZ "Build the libFuzzer targets (clang)" OFF)
set(OSTRADA_FUZZ_SECONDS 60 CACHE STRING "How long CTest runs each fuzzer")

if(OSTRADA_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A fuzzer and a CTest entry that runs it for a bounded time with a fixed seed, starting
# from the committed corpus in tests/fuzz/corpus/<name>. Anything it finds is written to
# <build>/fuzz-findings/ for committing as a regression input.
function(ostrada_add_fuzzer name source)
    add_executable(${name} ${source})
    ostrada_link_shared_code(${name})
    ostrada_target_warnings(${name})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME ${name}
        COMMAND "${PROJECT_SOURCE_DIR}/tests/fuzz/run-fuzzer.sh" $<TARGET_FILE:${name}>
                "${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name}" "${OSTRADA_FUZZ_SECONDS}"
                "${CMAKE_BINARY_DIR}/fuzz-findings/${name}")
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 900)
endfunction()

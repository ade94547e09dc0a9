# Shared build settings and the helpers every folder uses to declare its targets.

find_program(HRX_CCACHE ccache)
if(HRX_CCACHE)
  # Every clone of the project on a machine shares one cache: paths below the checkout's root are hashed relative to
  # it, and the working folder (which debug information names) is left out of the hash.
  find_program(HRX_ENV env REQUIRED)
  set(CMAKE_CXX_COMPILER_LAUNCHER
    "${HRX_ENV}" "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" "CCACHE_NOHASHDIR=true" "${HRX_CCACHE}")
endif()

find_program(HRX_MOLD mold)
if(HRX_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

add_compile_options(
  -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers
  -ffp-contract=off -fno-fast-math
  # Symbols come from dependencies' headers we do not control.
  -Wno-deprecated-declarations)

if(HRX_SANITIZE AND HRX_SANITIZE_THREAD)
  message(FATAL_ERROR "HRX_SANITIZE and HRX_SANITIZE_THREAD exclude each other: ThreadSanitizer runs alone.")
endif()
if(HRX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(HRX_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
else()
  # Every shared library resolves all of its symbols at link time, which keeps the library graph free of cycles.
  add_link_options(-Wl,--no-undefined)
endif()
if(HRX_FUZZ)
  if(NOT HRX_SANITIZE)
    # The sanitizers' runtime defines the counters' hooks for the programs that do not link the fuzzing engine.
    message(FATAL_ERROR "HRX_FUZZ needs HRX_SANITIZE: the fuzz targets run under AddressSanitizer.")
  endif()
  # Every object carries the fuzzers' edge counters, so that a fuzz target explores the readers in the libraries it
  # links and not only its own few lines. Only the fuzz targets link the fuzzing engine; elsewhere nobody reads them.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)
if(HRX_TESTS)
  find_package(GTest REQUIRED)
endif()
if(HRX_BENCH)
  find_package(benchmark REQUIRED)
endif()

# hrx_library(NAME SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# One shared library for one area of the client; its headers are included as "area/sub/file.h" from src/.
function(hrx_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
endfunction()

# hrx_test(NAME SOURCES ... DEPS ...)
# One GoogleTest program; every test gets a fresh client state from the shared test main. Its tests carry the program's
# name as a label, so that a run can pick whole programs (ctest -L).
function(hrx_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE hrx_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "HRX_TEST=1;SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null" LABELS ${name})
endfunction()

# hrx_bench(NAME SOURCES ... DEPS ...)
# One Google Benchmark program; the shared main (support/bench_main.cpp) prints its ratio lines. Every benchmark joins
# the target hrx_benchmarks and the list bench/benchmarks.txt, which scripts/run_benchmarks and scripts/bench_ratios run.
function(hrx_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} hrx_bench_main)
  set_property(GLOBAL APPEND PROPERTY HRX_BENCH_TARGETS ${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# hrx_fuzz(NAME SOURCES ... DEPS ...): a libFuzzer target, run for a few seconds by ./check.
function(hrx_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT HRX_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  # `ctest --preset fuzz` runs each target for HRX_FUZZ_SECONDS (default 5); a crash's input lands in fuzz/findings.
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz/findings)
  add_test(NAME Fuzz.${name}
    COMMAND sh -c "exec \"$0\" -max_total_time=\${HRX_FUZZ_SECONDS:-5} -print_final_stats=0" $<TARGET_FILE:${name}>
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz/findings)
  set_tests_properties(Fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

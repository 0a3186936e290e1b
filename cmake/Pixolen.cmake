# Helpers shared by every folder's CMakeLists.txt.

# px_library(NAME SOURCES... [DEPS targets...]): one library per folder; includes are
# written from the repository root ("platform/rtl/Streams.h").
function(px_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# px_test(NAME SOURCES... DEPS...): a GoogleTest program whose tests CTest discovers.
function(px_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} px_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "PIXOLEN_TESTDATA=${PIXOLEN_TESTDATA};PIXOLEN_SOURCE=${PROJECT_SOURCE_DIR}")
endfunction()

# px_benchmark(NAME SOURCES... DEPS...): a Google Benchmark program, built by the "bench" target.
function(px_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  add_dependencies(bench ${name})
endfunction()

# px_fuzzer(NAME SOURCES... DEPS... CORPUS dir): with PIXOLEN_FUZZ a libFuzzer program;
# otherwise a replay program that CTest runs over the seed corpus on every test run.
function(px_fuzzer name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(PIXOLEN_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${A_DEPS})
  else()
    add_executable(${name}_replay ${A_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${A_DEPS})
    add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${A_CORPUS})
  endif()
endfunction()

# Helpers shared by every folder's CMakeLists.txt.

# The system libraries' one-time allocations that LeakSanitizer must not report.
set(PIXOLEN_LSAN_OPTIONS "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")

# px_library(NAME SOURCES... [DEPS targets...]): one library per folder; includes are
# written from the repository root ("platform/rtl/Streams.h").
function(px_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# px_test(NAME SOURCES... DEPS... [SHARD_SIZE n]): a GoogleTest program whose tests CTest finds
# when the program is built (tests/runner/Discover.cmake). CTest runs them about SHARD_SIZE
# (default 16) to a process, one entry "shard.NAME.K" a shard, and names each test by an entry of
# its own that reports the test's result: programs whose tests take long take a smaller size.
function(px_test name)
  cmake_parse_arguments(A "" "SHARD_SIZE" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SHARD_SIZE)
    set(A_SHARD_SIZE 16)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} px_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  set(runner ${PROJECT_SOURCE_DIR}/tests/runner)
  set(config ${CMAKE_CURRENT_BINARY_DIR}/${name}_discover.cmake)
  set(entries ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  string(CONCAT settings
    "set(NAME ${name})\nset(PROGRAM $<TARGET_FILE:${name}>)\nset(OUTPUT ${entries})\n"
    "set(SHARDS_DIR ${CMAKE_CURRENT_BINARY_DIR}/${name}_shards)\nset(SHARD_SIZE ${A_SHARD_SIZE})\n"
    "set(WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})\n"
    "set(RUNNER ${runner}/run_shard.py)\nset(REPORTER ${runner}/report.sh)\n"
    "set(ENVIRONMENT \"PIXOLEN_TESTDATA=${PIXOLEN_TESTDATA}\" \"PIXOLEN_SOURCE=${PROJECT_SOURCE_DIR}\" \"${PIXOLEN_LSAN_OPTIONS}\")\n")
  file(GENERATE OUTPUT ${config} CONTENT "${settings}")
  add_custom_command(OUTPUT ${entries}
    COMMAND ${CMAKE_COMMAND} -DCONFIG=${config} -P ${runner}/Discover.cmake
    DEPENDS ${name} ${config} ${runner}/Discover.cmake
    COMMENT "Listing the tests of ${name}")
  add_custom_target(${name}_list ALL DEPENDS ${entries})
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include} "if(EXISTS [==[${entries}]==])\n  include([==[${entries}]==])\nelse()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# px_benchmark(NAME SOURCES... DEPS...): a Google Benchmark program, built by the "bench" target.
function(px_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} px_bench_context benchmark::benchmark)
  add_dependencies(bench ${name})
endfunction()

# Limits of one fuzz input, the same for libFuzzer runs (fuzz/run.sh) and the corpus replay:
# a run that needs more memory or time on a single input is a finding.
set(PIXOLEN_FUZZ_LIMITS -rss_limit_mb=2048 -timeout=10)
if(PIXOLEN_FUZZ)
  # Written afresh by px_fuzzer at every configuration, so a target removed leaves nothing behind.
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/fuzz-targets)
endif()

# px_fuzzer(NAME SOURCES... DEPS... CORPUS dir [DICT files...]): with PIXOLEN_FUZZ a libFuzzer
# program, described for fuzz/run.sh (which joins its dictionaries into one) in fuzz-targets/NAME
# of the build folder; otherwise a replay program that CTest runs over the seed corpus on every
# test run.
function(px_fuzzer name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS;DICT" ${ARGN})
  if(PIXOLEN_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${A_DEPS})
    list(JOIN PIXOLEN_FUZZ_LIMITS " " limits)
    list(JOIN A_DICT " " dicts)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets/${name} CONTENT
      "program=$<TARGET_FILE:${name}>\ncorpus=${A_CORPUS}\ndicts='${dicts}'\nlimits='${limits}'\n")
  else()
    add_executable(${name}_replay ${A_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${A_DEPS})
    add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${PIXOLEN_FUZZ_LIMITS} ${A_CORPUS})
    set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT "${PIXOLEN_LSAN_OPTIONS}")
  endif()
endfunction()

# px_resources(TARGET NAME TYPE FILE [NAME TYPE FILE...]): builds the files into TARGET (an
# executable) as resources of type BITMAP or RCDATA, found by name through platform/rtl/Resources.h.
function(px_resources target)
  set(args ${ARGN})
  set(files "")
  list(LENGTH args count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 2 ${last} 3)
    list(GET args ${i} file)
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND files ${file})
    list(REMOVE_AT args ${i})
    list(INSERT args ${i} ${file})
  endforeach()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  string(REPLACE ";" "\\;" list "${args}")
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DRESOURCES=${list}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    COMMENT "Embedding the resources of ${target}")
  target_sources(${target} PRIVATE ${output})
  target_link_libraries(${target} PRIVATE px_rtl)
endfunction()

# Lists the tests of a GoogleTest program and writes CTest's entries for them (cmake -P, with
# -DCONFIG=the file px_test wrote): the program's tests dealt round in shards of about
# SHARD_SIZE, one entry "shard.NAME.K" a shard that runs them in one process
# (tests/runner/run_shard.py), and one entry a test, named as the test, that needs its shard and
# reports the result recorded for it (tests/runner/report.sh).
include(${CONFIG})

execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ENVIRONMENT} ${PROGRAM} --gtest_list_tests
  WORKING_DIRECTORY ${WORKING_DIRECTORY} OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

# "Suite." lines, each followed by its "  Test" lines; a type or value parameter follows a '#'.
set(tests "")
set(disabled "")
string(REGEX REPLACE " *#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+\\.)$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$")
    set(test "${suite}${CMAKE_MATCH_1}")
    if(test MATCHES "(^|[./])DISABLED_")
      list(APPEND disabled "${test}")
    else()
      list(APPEND tests "${test}")
    endif()
  endif()
endforeach()

list(LENGTH tests count)
math(EXPR shards "(${count} + ${SHARD_SIZE} - 1) / ${SHARD_SIZE}")
set(entries "")
file(REMOVE_RECURSE ${SHARDS_DIR})
if(shards GREATER 0)
  math(EXPR last "${shards} - 1")
  foreach(k RANGE ${last})
    set(list_${k} "")
  endforeach()
  set(i 0)
  foreach(test IN LISTS tests)
    math(EXPR k "${i} % ${shards}")
    string(APPEND list_${k} "${test}\n")
    math(EXPR i "${i} + 1")
  endforeach()
  foreach(k RANGE ${last})
    set(shard "shard.${NAME}.${k}")
    file(WRITE ${SHARDS_DIR}/${k}.list "${list_${k}}")
    # A full shard is meant to take about as long in every program: CTest starts the costly first.
    string(REGEX MATCHALL "\n" in_shard "${list_${k}}")
    list(LENGTH in_shard in_shard)
    math(EXPR cost "10 * ${in_shard} / ${SHARD_SIZE}")
    string(APPEND entries
      "add_test([==[${shard}]==] /usr/bin/python3 [==[${RUNNER}]==] [==[${SHARDS_DIR}/${k}.list]==] "
      "[==[${SHARDS_DIR}/${k}]==] [==[${PROGRAM}]==])\n"
      "set_tests_properties([==[${shard}]==] PROPERTIES FIXTURES_SETUP [==[${shard}]==] "
      "WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] ENVIRONMENT [==[${ENVIRONMENT}]==] COST ${cost} "
      "TIMEOUT 3600)\n")
  endforeach()
endif()

set(i 0)
foreach(test IN LISTS tests)
  math(EXPR k "${i} % ${shards}")
  math(EXPR index "${i} / ${shards}")
  string(APPEND entries
    "add_test([==[${test}]==] /bin/sh [==[${REPORTER}]==] [==[${SHARDS_DIR}/${k}]==] ${index} [==[${PROGRAM}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES FIXTURES_REQUIRED [==[shard.${NAME}.${k}]==] "
    "SKIP_RETURN_CODE 77)\n")
  math(EXPR i "${i} + 1")
endforeach()
foreach(test IN LISTS disabled)
  string(APPEND entries "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${test}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES DISABLED TRUE)\n")
endforeach()
file(WRITE ${OUTPUT} "${entries}")

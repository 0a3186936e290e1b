# cmake -DPXDECODE=PATH -P PxdecodeUsage.cmake: "pxdecode --help" and "pxdecode -h" print the
# usage on standard output and exit 0, loading nothing (no file of that name is opened).
foreach(option --help -h)
  execute_process(COMMAND "${PXDECODE}" ${option} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "^usage: pxdecode IN \\[OUT\\.png\\]\n" OR NOT err STREQUAL "")
    message(FATAL_ERROR "pxdecode ${option}: status ${status}, output '${out}', errors '${err}'")
  endif()
endforeach()

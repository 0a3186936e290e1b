# px_check_testdata(FOLDER): stops the configure with a message unless FOLDER holds the test data
# of other programs (pngsuite/ and psd/, as tests/data does): without it every test that reads it
# would fail later, each on its own.
function(px_check_testdata folder)
  foreach(part pngsuite/basn0g01.png pngsuite/PngSuite.LICENSE psd/im-indexed.psd psd/im-indexed.expected.png)
    if(NOT EXISTS "${folder}/${part}")
      message(FATAL_ERROR "PIXOLEN_TESTDATA is '${folder}', which holds no ${part}: name a folder with "
                          "the pngsuite/ and psd/ of tests/data, or leave PIXOLEN_TESTDATA unset for tests/data.")
    endif()
  endforeach()
endfunction()

# Run as a script (cmake -DFOLDER=PATH -P TestDataCheck.cmake): the check alone, for its test.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED FOLDER)
  px_check_testdata("${FOLDER}")
endif()

# One ctest per GoogleTest source file of a test program, each with a timeout, so that a hang or a
# crash names the file it is in. A file's filter is made from the suites its TEST, TEST_F and
# TEST_P lines name (GoogleTest names table-driven cases after their values, which are not stable
# between runs, so per-case names could match nothing); parameterised cases are found under any
# instantiation. A last ctest, <prefix>.unclaimed, runs whatever no file's filter took and fails
# unless that is nothing: a case whose suite the reading missed cannot go unrun.
#
#   corvane_add_gtest_files(<program target> <ctest name prefix> TIMEOUT <seconds>
#                           FILES <source>...)
function(corvane_add_gtest_files target prefix)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT" "FILES")
  set(claimed "")
  foreach(source IN LISTS arg_FILES)
    file(READ "${CMAKE_CURRENT_SOURCE_DIR}/${source}" text)
    string(REGEX MATCHALL "TEST(_F|_P)?\\([ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*" found "${text}")
    set(patterns "")
    foreach(match IN LISTS found)
      string(REGEX REPLACE "^TEST(_F|_P)?\\([ \t\r\n]*" "" suite "${match}")
      list(APPEND patterns "${suite}.*" "*/${suite}.*")
    endforeach()
    if(NOT patterns)
      continue()
    endif()
    list(REMOVE_DUPLICATES patterns)
    list(APPEND claimed ${patterns})
    string(JOIN ":" filter ${patterns})
    get_filename_component(name "${source}" NAME_WE)
    add_test(NAME ${prefix}.${name} COMMAND ${target} --gtest_filter=${filter})
    set_tests_properties(${prefix}.${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endforeach()
  string(JOIN ":" unclaimed ${claimed})
  add_test(NAME ${prefix}.unclaimed COMMAND ${target} --gtest_filter=-${unclaimed})
  set_tests_properties(${prefix}.unclaimed PROPERTIES
    TIMEOUT ${arg_TIMEOUT} PASS_REGULAR_EXPRESSION "Running 0 tests from 0 test suites")
endfunction()

# Run by ctest after a test program's tests are discovered: every test gets the
# labels given for the source file it is written in (tests/CMakeLists.txt), so a
# new test in a labelled file carries the label without anyone listing it. The
# program names each test's file in gtest's JSON listing, kept beside the program
# until it is built again.
#
# In: MOTIVO_LABEL_PROGRAM  the test program
#     MOTIVO_LABEL_TESTS    the test names the discovery gave ctest
#     MOTIVO_LABEL_BUILD    the folder the compiler ran in (a listed file is relative to it)
#     MOTIVO_LABEL_FILES    label=absolute source path, for every labelled file

# A test's key: suite and name without the value of a parameterized test
# ("Prefix/Suite.Name/0" and the discovery's "Prefix/Suite.Name/value" alike).
function(motivo_test_key full out)
  string(FIND "${full}" "." dot)
  string(SUBSTRING "${full}" 0 ${dot} suite)
  math(EXPR nameStart "${dot} + 1")
  string(SUBSTRING "${full}" ${nameStart} -1 name)
  string(REGEX REPLACE "/.*" "" name "${name}")
  set(${out} "${suite}.${name}" PARENT_SCOPE)
endfunction()

# Everything in a function of its own: nothing stays behind for the next program.
function(motivo_label_tests)
  if(NOT EXISTS "${MOTIVO_LABEL_PROGRAM}" OR NOT MOTIVO_LABEL_TESTS)
    return()
  endif()

  set(listing "${MOTIVO_LABEL_PROGRAM}.tests.json")
  if(NOT EXISTS "${listing}" OR "${MOTIVO_LABEL_PROGRAM}" IS_NEWER_THAN "${listing}")
    execute_process(
      COMMAND env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "${MOTIVO_LABEL_PROGRAM}"
              --gtest_list_tests "--gtest_output=json:${listing}"
      WORKING_DIRECTORY "${MOTIVO_LABEL_BUILD}"
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
    if(NOT status EQUAL 0 OR NOT EXISTS "${listing}")
      file(REMOVE "${listing}")
      message(WARNING "${MOTIVO_LABEL_PROGRAM} did not list its tests (${status}): they go unlabelled")
      return()
    endif()
  endif()
  file(READ "${listing}" json)

  set(keys "")
  set(keyLabels "")
  string(JSON suiteCount LENGTH "${json}" testsuites)
  if(suiteCount EQUAL 0)
    return()
  endif()
  math(EXPR lastSuite "${suiteCount} - 1")
  foreach(s RANGE ${lastSuite})
    string(JSON suite GET "${json}" testsuites ${s} name)
    string(JSON tests GET "${json}" testsuites ${s} testsuite)
    string(JSON testCount LENGTH "${tests}")
    math(EXPR lastTest "${testCount} - 1")
    foreach(t RANGE ${lastTest})
      string(JSON name GET "${tests}" ${t} name)
      string(JSON file GET "${tests}" ${t} file)
      get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${MOTIVO_LABEL_BUILD}")
      set(labels "")
      foreach(entry IN LISTS MOTIVO_LABEL_FILES)
        string(FIND "${entry}" "=" equals)
        string(SUBSTRING "${entry}" 0 ${equals} label)
        math(EXPR pathStart "${equals} + 1")
        string(SUBSTRING "${entry}" ${pathStart} -1 path)
        if(path STREQUAL file)
          list(APPEND labels "${label}")
        endif()
      endforeach()
      if(labels)
        motivo_test_key("${suite}.${name}" key)
        list(APPEND keys "${key}")
        string(REPLACE ";" "," labels "${labels}")
        list(APPEND keyLabels "${labels}")
      endif()
    endforeach()
  endforeach()

  foreach(test IN LISTS MOTIVO_LABEL_TESTS)
    motivo_test_key("${test}" key)
    list(FIND keys "${key}" at)
    if(at GREATER -1)
      list(GET keyLabels ${at} labels)
      string(REPLACE "," ";" labels "${labels}")
      set_tests_properties("${test}" PROPERTIES LABELS "${labels}")
    endif()
  endforeach()
endfunction()

motivo_label_tests()

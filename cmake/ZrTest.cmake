# One helper registers every test.
#   zr_add_test(NAME n SOURCES ... [LABELS ...] [TIMEOUT s] [GL] [SERVER name] [LIBS ...])
#     a GoogleTest program; each of its cases becomes a ctest of its own.
#   zr_add_test(NAME n COMMAND ... [LABELS ...] [TIMEOUT s] [GL] [SERVER name] [ENVIRONMENT ...])
#     one ctest running a command (the JVM runs, the structure checks).
# Every test gets the name of its folder under tests/ as a label (its area), a timeout (120 s
# unless given) and the environment below. GL marks tests that open a headless GLES context;
# SERVER names a local test server the program starts itself; both become labels, so that
# `ctest -L gl` or `-L server` selects them.
find_package(GTest REQUIRED)
include(GoogleTest)

# What every test runs with: quiet Mesa, SDL without a display, the leak suppressions.
set(ZR_TEST_ENVIRONMENT "MESA_DEBUG=silent" "EGL_LOG_LEVEL=fatal" "SDL_VIDEODRIVER=offscreen")
# The leak checker does not follow glibc's dynamic TLS: here its record of the main thread's
# dynamic TLS blocks went stale (a garbage range, "Tracer caught signal 11") when a test ended
# right after drawing. Without the interception it scans the static TLS only, which can only
# add reports, never hide one.
if(ZR_SANITIZE)
  list(APPEND ZR_TEST_ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:intercept_tls_get_addr=0")
endif()
set(ZR_TEST_DEFAULT_TIMEOUT 120)

# The test programs and their settings, read back by the structure check of the test list.
set(ZR_TEST_MANIFEST ${PROJECT_BINARY_DIR}/tests/zr_test_programs.txt)
file(WRITE ${ZR_TEST_MANIFEST} "")

function(zr_add_test)
  cmake_parse_arguments(T "GL" "NAME;TIMEOUT;SERVER" "SOURCES;COMMAND;LABELS;LIBS;ENVIRONMENT" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zr_add_test(${T_NAME}): unknown arguments: ${T_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT T_NAME)
    message(FATAL_ERROR "zr_add_test: NAME is missing")
  endif()
  # LIBS and ENVIRONMENT may come from variables that are empty in some builds.
  foreach(keyword NAME TIMEOUT SERVER LABELS COMMAND)
    if(keyword IN_LIST T_KEYWORDS_MISSING_VALUES)
      message(FATAL_ERROR "zr_add_test(${T_NAME}): ${keyword} is given without a value")
    endif()
  endforeach()
  if(T_COMMAND AND (T_SOURCES OR T_LIBS))
    message(FATAL_ERROR "zr_add_test(${T_NAME}): COMMAND cannot be combined with SOURCES or LIBS")
  endif()
  if(NOT T_COMMAND AND NOT T_SOURCES)
    # Also a glob that matched nothing: an area without sources must not pass as tested.
    message(FATAL_ERROR "zr_add_test(${T_NAME}): no SOURCES (nor a COMMAND) in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(T_ENVIRONMENT AND NOT T_COMMAND)
    message(FATAL_ERROR "zr_add_test(${T_NAME}): ENVIRONMENT is for COMMAND tests; programs share one")
  endif()
  foreach(source ${T_SOURCES})
    # A misspelt keyword after SOURCES lands among the sources.
    if(source MATCHES "^[A-Z][A-Z_]*$")
      message(FATAL_ERROR "zr_add_test(${T_NAME}): unknown argument ${source} among the sources")
    endif()
    get_filename_component(path ${source} ABSOLUTE)
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "zr_add_test(${T_NAME}): no such source: ${source}")
    endif()
  endforeach()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${ZR_TEST_DEFAULT_TIMEOUT})
  endif()
  if(NOT T_TIMEOUT MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "zr_add_test(${T_NAME}): TIMEOUT must be a number of seconds, not ${T_TIMEOUT}")
  endif()

  file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" area "${area}")
  set(labels ${area} ${T_LABELS})
  if(T_GL)
    list(APPEND labels gl)
  endif()
  if(T_SERVER)
    list(APPEND labels server ${T_SERVER})
  endif()
  list(REMOVE_DUPLICATES labels)
  set(env ${ZR_TEST_ENVIRONMENT} ${T_ENVIRONMENT})

  if(T_COMMAND)
    add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "${env}")
    return()
  endif()

  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE zrcore ${T_LIBS} GTest::gtest GTest::gmock zr_test_support)
  target_compile_definitions(${T_NAME} PRIVATE
    ZR_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}/tests"
    ZR_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")

  # gtest_discover_tests splices its PROPERTIES into a command line, where a list value falls
  # apart into separate arguments. The discovered cases get their properties from a file of our
  # own instead, read by ctest after the discovered list.
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_LIST ${T_NAME}_TESTS)
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake)
  file(WRITE ${properties_file}
    "# Written by zr_add_test: the settings of every case of ${T_NAME}.\n"
    "# The discovered list defines the variable; a program not built has one stand-in test.\n"
    "if(DEFINED ${T_NAME}_TESTS)\n"
    "  set(zr_cases \${${T_NAME}_TESTS})\n"
    "else()\n"
    "  set(zr_cases ${T_NAME}_NOT_BUILT)\n"
    "endif()\n"
    "if(zr_cases)\n"
    "  set_tests_properties(\${zr_cases} PROPERTIES\n"
    "    LABELS [==[${labels}]==] TIMEOUT ${T_TIMEOUT}\n"
    "    ENVIRONMENT [==[${env}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
  string(REPLACE ";" "," labels_field "${labels}")
  file(APPEND ${ZR_TEST_MANIFEST} "${T_NAME} ${labels_field} ${T_TIMEOUT}\n")
endfunction()

# The Java the JVM tests run: the host's, or in a build for another architecture that
# architecture's java (ZR_TARGET_JAVA) through the emulator, since it loads the built library.
if(CMAKE_CROSSCOMPILING)
  set(ZR_TARGET_JAVA "" CACHE FILEPATH
    "java of the target architecture for the JVM tests of a cross build (none: they are skipped)")
  if(ZR_TARGET_JAVA)
    set(ZR_TEST_JAVA ${CMAKE_CROSSCOMPILING_EMULATOR} ${ZR_TARGET_JAVA})
  else()
    set(ZR_TEST_JAVA "")
    message(STATUS "ZrCore: no ${CMAKE_SYSTEM_PROCESSOR} JRE (ZR_TARGET_JAVA): the JVM tests are skipped")
  endif()
else()
  set(ZR_TEST_JAVA ${Java_JAVA_EXECUTABLE})
endif()

#   zr_add_jvm_test(NAME n ARGS ... [LABELS ...] [GL] [ENVIRONMENT ...])
# One JVM run of ZR_TEST_JAVA with the arguments, passed when its summary reports no failure.
# Without a Java for the target it is a test that reports itself skipped, saying why.
function(zr_add_jvm_test)
  cmake_parse_arguments(J "GL" "NAME" "ARGS;LABELS;ENVIRONMENT" ${ARGN})
  set(gl "")
  if(J_GL)
    set(gl GL)
  endif()
  if(NOT ZR_TEST_JAVA)
    zr_add_test(NAME ${J_NAME} LABELS jvm ${J_LABELS} ${gl}
      COMMAND ${CMAKE_COMMAND} -E echo
              "skipped: no ${CMAKE_SYSTEM_PROCESSOR} JRE for the JVM tests (set ZR_TARGET_JAVA)")
    set_tests_properties(${J_NAME} PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
    return()
  endif()
  zr_add_test(NAME ${J_NAME} LABELS jvm ${J_LABELS} ${gl} COMMAND ${ZR_TEST_JAVA} ${J_ARGS}
    ENVIRONMENT ${J_ENVIRONMENT})
  set_tests_properties(${J_NAME} PROPERTIES
    PASS_REGULAR_EXPRESSION " 0 failed"
    FAIL_REGULAR_EXPRESSION "FAIL - |WARNING in native method")
endfunction()

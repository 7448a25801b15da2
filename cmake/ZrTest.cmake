# One helper registers every test program.
#   zr_add_test(NAME n SOURCES ... [LABELS ...] [TIMEOUT s] [GL] [SERVER name] [LIBS ...])
# GL marks tests that open a headless GLES context; SERVER names a local test server the
# program starts itself (recorded as a label so a run can select or skip them).
find_package(GTest REQUIRED)
include(GoogleTest)

function(zr_add_test)
  cmake_parse_arguments(T "GL" "NAME;TIMEOUT;SERVER" "SOURCES;LABELS;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    message(STATUS "ZrCore: ${T_NAME} has no test sources yet")
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(labels ${T_LABELS})
  if(T_GL)
    list(APPEND labels gl)
  endif()
  if(T_SERVER)
    list(APPEND labels server ${T_SERVER})
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE zrcore ${T_LIBS} GTest::gtest GTest::gmock zr_test_support)
  target_compile_definitions(${T_NAME} PRIVATE
    ZR_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}/tests"
    ZR_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  set(env "MESA_DEBUG=silent" "EGL_LOG_LEVEL=fatal" "SDL_VIDEODRIVER=offscreen")
  if(ZR_SANITIZE)
    list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
endfunction()

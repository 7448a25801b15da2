# Configures the project in FIXTURE, whose CMakeLists.txt calls zr_add_test, in WORK; fails with
# the configure's output when it fails. Nothing is built.
file(REMOVE_RECURSE ${WORK})
get_filename_component(cmake_dir ${CMAKE_CURRENT_LIST_DIR}/../../cmake ABSOLUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${WORK} -G Ninja -DZR_CMAKE_DIR=${cmake_dir}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure failed:\n${out}")
endif()

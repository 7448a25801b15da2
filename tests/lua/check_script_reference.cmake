# Writes the script reference into the build and compares it with docs/script-reference.md.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TOLUA=${TOLUA}
                        ${ROOT}/scripts/update-binding-reference ${OUT}
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scripts/update-binding-reference failed:\n${errors}")
endif()
file(READ ${OUT} generated)
file(READ ${ROOT}/docs/script-reference.md committed)
if(NOT generated STREQUAL committed)
  message(FATAL_ERROR "docs/script-reference.md is out of date: run scripts/update-binding-reference "
                      "(the current text is ${OUT})")
endif()

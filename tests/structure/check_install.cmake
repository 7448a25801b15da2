# cmake --install into a scratch prefix, then configure and build the consumer project with it,
# its content built by the installed zrclip.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()
# A sanitized library needs its runtime in the program too.
set(flags "")
if(SANITIZE)
  set(flags "-fsanitize=address,undefined")
endif()
# A cross build's consumer: the same toolchain and prefixes, the program run by the emulator.
set(cross "")
if(TOOLCHAIN_FILE)
  set(cross -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE})
endif()
string(REPLACE "|" ";" prefixes "${WORK_DIR}/prefix|${PREFIXES}")
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer -G ${GENERATOR}
  "-DCMAKE_PREFIX_PATH=${prefixes}" "-DCMAKE_CXX_FLAGS=${flags}" ${cross} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "consumer configure failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/consumer RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "consumer build failed")
endif()
# zrclip_add_content ran the installed zrclip.
foreach(file consumer.plist consumer.symbols.plist consumer.atlas0.png consumer.atlas0.plist
        consumer.textures.plist)
  if(NOT EXISTS ${WORK_DIR}/consumer/content/${file})
    message(FATAL_ERROR "zrclip_add_content did not build content/${file}")
  endif()
endforeach()
execute_process(COMMAND ${emulator} ${WORK_DIR}/consumer/consumer RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "consumer ok")
  message(FATAL_ERROR "consumer run failed: ${out}")
endif()

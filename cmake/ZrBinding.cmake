# The script binding: bindings/*.pkg are turned into C++ by tolua++5.1 at build time (the
# generated code carries its generation time, so it is never committed) and compiled into
# zrcore. The generator hooks in bindings/zr_tolua_hooks.lua adapt the output to the script
# host's handles and object records.
set(ZR_BINDING_DIR ${PROJECT_SOURCE_DIR}/bindings)
file(GLOB ZR_BINDING_PACKAGES CONFIGURE_DEPENDS ${ZR_BINDING_DIR}/*.pkg)
set(ZR_BINDING_HOOKS ${ZR_BINDING_DIR}/zr_tolua_hooks.lua)
set(ZR_BINDING_OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/binding)
set(ZR_BINDING_OUTPUT ${ZR_BINDING_OUTPUT_DIR}/ZrBinding.cpp)

if(NOT EXISTS ${ZR_BINDING_DIR}/ZrBinding.pkg)
  message(FATAL_ERROR "ZrCore: the binding's package ${ZR_BINDING_DIR}/ZrBinding.pkg is missing")
endif()
file(MAKE_DIRECTORY ${ZR_BINDING_OUTPUT_DIR})
# $pfile names are relative to the package folder, so the generator runs there.
add_custom_command(
  OUTPUT ${ZR_BINDING_OUTPUT}
  COMMAND ${TOLUA_EXECUTABLE} -L ${ZR_BINDING_HOOKS} -n ZrBinding -o ${ZR_BINDING_OUTPUT}.tmp
          ZrBinding.pkg
  COMMAND ${CMAKE_COMMAND} -E rename ${ZR_BINDING_OUTPUT}.tmp ${ZR_BINDING_OUTPUT}
  WORKING_DIRECTORY ${ZR_BINDING_DIR}
  DEPENDS ${ZR_BINDING_PACKAGES} ${ZR_BINDING_HOOKS}
  COMMENT "Generating the script binding with tolua++"
  VERBATIM)
target_sources(zrcore PRIVATE ${ZR_BINDING_OUTPUT})
# Built with tolua++'s argument checks (no TOLUA_RELEASE): a wrong argument is a script error
# naming the function and the argument, for every function, overloaded or not.
# The generated code is not ours to keep warning-free.
set_source_files_properties(${ZR_BINDING_OUTPUT} PROPERTIES
  GENERATED TRUE
  COMPILE_OPTIONS "-Wno-unused-parameter;-Wno-unused-variable;-Wno-unused-function;-Wno-unused-label;-Wno-cast-qual;-Wno-missing-field-initializers")

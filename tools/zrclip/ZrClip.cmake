# zrclip_add_content(NAME target DESCRIPTION file OUTPUT_DIR dir [IMAGES dir])
#
# Builds the content of a description at build time: the custom target `NAME` runs
# `zrclip build` whenever zrclip, the description or a PNG below IMAGES (by default the
# description's folder) changes. Targets that read the content add a dependency on NAME.
# The tool is the target zrclip of this source tree or, through find_package(ZrCore), the
# installed ZrCore::zrclip.
function(zrclip_add_content)
  cmake_parse_arguments(C "" "NAME;DESCRIPTION;OUTPUT_DIR;IMAGES" "" ${ARGN})
  if(NOT C_NAME OR NOT C_DESCRIPTION OR NOT C_OUTPUT_DIR)
    message(FATAL_ERROR "zrclip_add_content needs NAME, DESCRIPTION and OUTPUT_DIR")
  endif()
  if(TARGET zrclip)
    set(tool zrclip)
    set(tool_dependency zrclip)
  elseif(TARGET ZrCore::zrclip)
    # CMake puts the emulator of a cross build before a target of the project only: the
    # installed tool is of the package's architecture, so it runs through the emulator too.
    set(tool ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:ZrCore::zrclip>)
    # An imported program is a file to depend on, not a target to build first.
    set(tool_dependency $<TARGET_FILE:ZrCore::zrclip>)
  else()
    message(FATAL_ERROR "zrclip_add_content: no zrclip (find_package(ZrCore) first)")
  endif()
  get_filename_component(description ${C_DESCRIPTION} ABSOLUTE)
  if(NOT C_IMAGES)
    get_filename_component(C_IMAGES ${description} DIRECTORY)
  endif()
  get_filename_component(C_IMAGES ${C_IMAGES} ABSOLUTE)
  file(GLOB_RECURSE images CONFIGURE_DEPENDS ${C_IMAGES}/*.png)
  # The manifest is the last file a build writes, so it stands for the whole folder.
  set(manifest ${C_OUTPUT_DIR}/.zrclip)
  add_custom_command(OUTPUT ${manifest}
    COMMAND ${tool} --quiet build ${description} ${C_OUTPUT_DIR}
    DEPENDS ${tool_dependency} ${description} ${images}
    COMMENT "zrclip: ${C_NAME}"
    VERBATIM)
  add_custom_target(${C_NAME} DEPENDS ${manifest})
endfunction()

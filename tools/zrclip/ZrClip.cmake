# zrclip_add_content(NAME target DESCRIPTION file OUTPUT_DIR dir [IMAGES dir])
#
# Builds the content of a description at build time: the custom target `NAME` runs
# `zrclip build` whenever zrclip, the description or a PNG below IMAGES (by default the
# description's folder) changes. Targets that read the content add a dependency on NAME.
function(zrclip_add_content)
  cmake_parse_arguments(C "" "NAME;DESCRIPTION;OUTPUT_DIR;IMAGES" "" ${ARGN})
  if(NOT C_NAME OR NOT C_DESCRIPTION OR NOT C_OUTPUT_DIR)
    message(FATAL_ERROR "zrclip_add_content needs NAME, DESCRIPTION and OUTPUT_DIR")
  endif()
  get_filename_component(description ${C_DESCRIPTION} ABSOLUTE)
  if(NOT C_IMAGES)
    get_filename_component(C_IMAGES ${description} DIRECTORY)
  endif()
  file(GLOB_RECURSE images CONFIGURE_DEPENDS ${C_IMAGES}/*.png)
  # The manifest is the last file a build writes, so it stands for the whole folder.
  set(manifest ${C_OUTPUT_DIR}/.zrclip)
  add_custom_command(OUTPUT ${manifest}
    COMMAND zrclip --quiet build ${description} ${C_OUTPUT_DIR}
    DEPENDS zrclip ${description} ${images}
    COMMENT "zrclip: ${C_NAME}"
    VERBATIM)
  add_custom_target(${C_NAME} DEPENDS ${manifest})
endfunction()

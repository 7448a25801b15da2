# Installs the library, its public headers and the CMake package ZrCore (target ZrCore::zrcore,
# the content tool as ZrCore::zrclip and its zrclip_add_content).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS zrcore EXPORT ZrCoreTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zrcore)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zrcore
  FILES_MATCHING PATTERN "*.h" PATTERN "*_private.h" EXCLUDE PATTERN "detail" EXCLUDE
  PATTERN "desktop" EXCLUDE)
install(EXPORT ZrCoreTargets NAMESPACE ZrCore:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZrCore)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZrCoreConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ZrCoreConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZrCore
  PATH_VARS CMAKE_INSTALL_BINDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZrCoreConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZrCoreConfig.cmake ${PROJECT_BINARY_DIR}/ZrCoreConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/tools/zrclip/ZrClip.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZrCore)

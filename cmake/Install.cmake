include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(libraries halvane)
set(absent_headers)
if(HALVANE_WITH_WEBRTC)
  list(APPEND libraries halvane_webrtc)
else()
  set(absent_headers PATTERN webrtc.h EXCLUDE)
endif()

add_custom_target(libraries DEPENDS ${libraries})
install(TARGETS ${libraries} EXPORT HalvaneTargets INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/halvane TYPE INCLUDE ${absent_headers})

set(package ${CMAKE_INSTALL_LIBDIR}/cmake/Halvane)
configure_package_config_file(cmake/HalvaneConfig.cmake.in HalvaneConfig.cmake INSTALL_DESTINATION ${package})
write_basic_package_version_file(HalvaneConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(EXPORT HalvaneTargets NAMESPACE Halvane:: DESTINATION ${package})
install(FILES ${PROJECT_BINARY_DIR}/HalvaneConfig.cmake ${PROJECT_BINARY_DIR}/HalvaneConfigVersion.cmake
        DESTINATION ${package})

# What `cmake --install build --prefix P` puts under P: the two shared
# libraries with versioned SONAMEs, the public headers, a CMake package
# (find_package(moxcc CONFIG) gives moxcc::moxcc), a pkg-config file, and the
# README and licence. Tests and benchmarks are not installed, and installed
# files carry no RUNPATH (CMake drops the build tree's on install).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# libmoxcc.so -> libmoxcc.so.0 -> libmoxcc.so.0.1.0, the same for libvividuv.
set_target_properties(moxcc vividuv PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
target_include_directories(moxcc INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS moxcc vividuv EXPORT moxccTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/include/moxcc.h ${MOXCC_GENERATED_INCLUDE}/moxcc_version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The package: moxcc::moxcc (include directory, and libvividuv as the library
# libmoxcc.so needs at link and run time); moxcc::vividuv comes along for that.
set(MOXCC_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/moxcc)
install(EXPORT moxccTargets NAMESPACE moxcc:: DESTINATION ${MOXCC_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/moxccConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/moxccConfig.cmake INSTALL_DESTINATION ${MOXCC_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/moxccConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/moxccConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/moxccConfigVersion.cmake
        DESTINATION ${MOXCC_CMAKE_DIR})

# pkg-config: the prefix is found from the .pc file's own place, so it may
# be chosen at install time.
file(RELATIVE_PATH MOXCC_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" MOXCC_PC_PREFIX "${MOXCC_PC_PREFIX}")
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(MOXCC_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(MOXCC_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/moxcc.pc.in ${CMAKE_CURRENT_BINARY_DIR}/moxcc.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/moxcc.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

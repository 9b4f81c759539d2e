# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the Debian
# package's Depends are the packages named by hand, then what dpkg-shlibdeps
# finds for the program and its decoder module in the build folder.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
foreach(f IN LISTS CPACK_ZARLO_LINKED_FILES)
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "${f} is not built; build the program before packing it")
  endif()
endforeach()
# dpkg-shlibdeps wants a debian/control in its working folder.
file(MAKE_DIRECTORY "${CPACK_ZARLO_SHLIBDEPS_DIR}/debian")
file(WRITE "${CPACK_ZARLO_SHLIBDEPS_DIR}/debian/control" "")
execute_process(COMMAND dpkg-shlibdeps -O ${CPACK_ZARLO_LINKED_FILES}
  WORKING_DIRECTORY "${CPACK_ZARLO_SHLIBDEPS_DIR}"
  OUTPUT_VARIABLE zarlo_shlibs ERROR_VARIABLE zarlo_shlibs_error RESULT_VARIABLE zarlo_shlibs_status
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT zarlo_shlibs_status EQUAL 0 OR NOT zarlo_shlibs MATCHES "^shlibs:Depends=.")
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${zarlo_shlibs_error}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" zarlo_shlibs "${zarlo_shlibs}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_ZARLO_NAMED_DEPENDS}, ${zarlo_shlibs}")

# Warnings, sanitizers and the helper that adds a directory only when it has
# a CMakeLists.txt (the layers grow one by one).
add_compile_options(-Wall -Wextra)
if(ZARLO_WERROR)
  add_compile_options(-Werror)
endif()
if(ZARLO_FUZZ)
  # Every library of a fuzz build carries coverage and the sanitizers; the
  # targets themselves add the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
elseif(ZARLO_SANITIZE)
  add_compile_options(-fsanitize=${ZARLO_SANITIZE} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${ZARLO_SANITIZE})
endif()

macro(zarlo_add_subdirs)
  foreach(_d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/CMakeLists.txt)
      add_subdirectory(${_d})
    endif()
  endforeach()
endmacro()

# zarlo_add_gtest(name sources... LIBS libs...): one GoogleTest executable
# registered with CTest test by test.
function(zarlo_add_gtest name)
  cmake_parse_arguments(Z "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${Z_SOURCES})
  target_link_libraries(${name} PRIVATE ${Z_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(TARGET zarlo_test_support)
    target_link_libraries(${name} PRIVATE zarlo_test_support)
  endif()
  target_compile_definitions(${name} PRIVATE
    ZARLO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    ZARLO_BIN_DIR="${ZARLO_BIN_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${Z_PROPERTIES})
endfunction()

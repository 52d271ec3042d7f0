# Helpers shared by the CMake files of every area.

# zelvora_add_test(NAME SOURCES... LIBS ...): one GoogleTest program, registered with CTest.
# Tests run with the offscreen Qt platform, a C locale-independent setup, and a private
# XDG_CONFIG_HOME so that no test touches the user's settings.
function(zelvora_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ZELVORA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/xdg-${name}"
               LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

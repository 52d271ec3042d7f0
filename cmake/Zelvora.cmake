# Helpers shared by the CMake files of every area.

# zelvora_add_test(NAME SOURCES... LIBS ...): one GoogleTest program, registered with CTest.
# Every test program has the one shared main (tests/common/TestMain.cpp): the offscreen Qt
# platform, a private XDG_CONFIG_HOME, so that no test touches the user's settings, also when
# run by hand, and the application object.
function(zelvora_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest Qt6::Widgets)
  target_compile_definitions(${name} PRIVATE ZELVORA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}"
    ZELVORA_TEST_XDG="${CMAKE_CURRENT_BINARY_DIR}/xdg-${name}")
  set(_env)
  if(ZELVORA_TEST_ENVIRONMENT)
    set(_env ENVIRONMENT "${ZELVORA_TEST_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${_env} LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

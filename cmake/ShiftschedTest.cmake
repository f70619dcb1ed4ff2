# shiftsched_add_test(NAME <name> SOURCES <files...> LIBS <targets...>)
# Registers one Qt Test executable with CTest. Every test runs headless with a
# fixed locale, its own settings store and temporary folder (see tests/support).
function(shiftsched_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} shiftsched_testsupport Qt6::Test)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  # Each test gets its own runtime folder, so the running-instance table of one
  # test never shows another test's spreadsheet instances when CTest runs them in parallel.
  set(runtime_dir ${CMAKE_BINARY_DIR}/test-runtime/${T_NAME})
  file(MAKE_DIRECTORY ${runtime_dir})
  file(CHMOD ${runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=${SHIFTSCHED_TEST_LANG};LC_ALL=${SHIFTSCHED_TEST_LANG};SHIFTSCHED_SOURCE_DIR=${CMAKE_SOURCE_DIR};SHIFTSCHED_BINARY_DIR=${CMAKE_BINARY_DIR};SHIFTSCHED_EXE=$<TARGET_FILE:shiftsched>;SHIFTSCHED_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures;XDG_RUNTIME_DIR=${runtime_dir}")
endfunction()

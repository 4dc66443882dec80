# SPDX-License-Identifier: MIT
# One helper registers every test, so all of them run the same way under CTest.
find_package(GTest REQUIRED)
include(GoogleTest)

# pagetally_add_test(NAME SOURCES a.cpp b.cpp [LIBS lib ...] [QT])
# GoogleTest programs are split into one CTest test per case; QT marks a Qt Test program,
# which runs whole on the offscreen platform.
function(pagetally_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pagetally_warnings ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 600)
  endif()
endfunction()

# Helpers shared by every folder: one static library per source folder, one
# test binary per test folder, each test labelled with its folder.

set(QV_ROOT ${CMAKE_SOURCE_DIR})

# Standard headers that most units include, precompiled once per target: they
# are most of what a unit of this tree costs to compile. The test binaries
# add GoogleTest's. CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them.
set(QV_PCH_STD <algorithm> <cstdint> <functional> <map> <memory> <mutex> <optional> <string>
  <string_view> <vector>)
set(QV_PCH_TEST ${QV_PCH_STD} <gmock/gmock.h> <gtest/gtest.h>)

# qv_library(<target> <folder> [DEPS <libs...>])
function(qv_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${QV_ROOT}/${folder}/*.cpp)
  if(NOT srcs)
    # A folder whose first sources are still to come.
    set(srcs ${CMAKE_BINARY_DIR}/qv_empty.cpp)
    file(WRITE ${srcs} "")
  endif()
  add_library(${target} STATIC ${srcs})
  target_precompile_headers(${target} PRIVATE ${QV_PCH_STD})
  target_include_directories(${target} PUBLIC ${QV_ROOT})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# qv_test(<target> <folder under tests/> [DEPS <libs...>])
function(qv_test target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${QV_ROOT}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_precompile_headers(${target} PRIVATE ${QV_PCH_TEST})
  # The tests' own code needs less optimising than the code it tests (the
  # libraries keep -O2): -O1 makes a test unit about a sixth cheaper.
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} qv_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${folder} TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# qv_fuzzer(<target> <source> [DEPS <libs...>]): a libFuzzer target, built only
# in the clang fuzzing configuration; the test script runs each one briefly.
function(qv_fuzzer target source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT QV_FUZZ)
    # Not built here, but its includes are checked all the same (Layers.cmake).
    list(JOIN ARG_DEPS "|" deps)
    set_property(GLOBAL APPEND PROPERTY QV_UNBUILT_TARGETS "${target}|${source}|${deps}")
    return()
  endif()
  add_executable(${target} ${source})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY QV_FUZZERS ${target})
endfunction()

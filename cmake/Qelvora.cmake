# Helpers shared by every folder: one static library per source folder, one
# test binary per test folder, each test labelled with its folder.

set(QV_ROOT ${CMAKE_SOURCE_DIR})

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
    return()
  endif()
  add_executable(${target} ${source})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY QV_FUZZERS ${target})
endfunction()

# Helpers shared by every folder: one static library per source folder, one
# test binary per test folder, each test labelled with its folder.

set(QV_ROOT ${CMAKE_SOURCE_DIR})

# Standard headers that most units include, precompiled once for all the
# libraries and once for all the tests (whose units are compiled with other
# optimisation flags): they are most of what a unit of this tree costs to
# compile, and a precompiled header is some 60 MB, too much to keep one a
# target. CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them.
# (GoogleTest's headers precompiled for the tests cost more to load than
# they saved.)
set(QV_PCH_STD <algorithm> <cstdint> <functional> <map> <memory> <mutex> <optional> <string>
  <string_view> <vector>)

# qv_shared_pch(<target> <holder>): <target> uses <holder>'s precompiled
# header, <holder> being an empty object library made here on first use.
# <holder> gets <target>'s compile options, which must be the same for every
# target that shares it.
function(qv_shared_pch target holder)
  if(NOT TARGET ${holder})
    set(src ${CMAKE_BINARY_DIR}/${holder}.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "")
    add_library(${holder} OBJECT ${src})
    target_compile_options(${holder} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
    target_precompile_headers(${holder} PRIVATE ${QV_PCH_STD})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# qv_unity(<target>): the target's sources are compiled a few at a time in
# one unit (a unity build), so the platform's headers (and GoogleTest's) are
# parsed once for the batch instead of once a file: that parsing is most of
# what a unit of this tree costs. ccache caches the batches like any unit.
# A helper in an anonymous namespace is seen by the other sources of its
# batch: give it a name that says what it is for, or share one from a header.
# QV_UNITY_BATCH sets the batch (CMAKE_UNITY_BUILD=OFF: a unit a file).
set(QV_UNITY_BATCH 16 CACHE STRING "Sources compiled together in one unit of a library or test binary")
function(qv_unity target)
  if(NOT DEFINED CMAKE_UNITY_BUILD OR CMAKE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
    # GCC takes every source of a batch for a header, and a class there with
    # a member of a type from the anonymous namespace (the usual Impl) for a
    # fault it is not in a unit of its own.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()
# qv_test_build(<target>): how every test binary is compiled: in batches
# (qv_unity), and with less optimising of the tests' own code than of the
# code it tests (the libraries keep -O2).
function(qv_test_build target)
  qv_unity(${target})
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  qv_shared_pch(${target} qv_pch_tests)
endfunction()

# qv_library(<target> <folder> [DEPS <libs...>])
function(qv_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${QV_ROOT}/${folder}/*.cpp)
  if(QV_FUZZ)
    # Only what the fuzz targets link (fuzz/Sources.cmake).
    set(kept)
    foreach(s IN LISTS srcs)
      file(RELATIVE_PATH rel ${QV_ROOT} ${s})
      cmake_path(GET rel PARENT_PATH dir)
      if(rel IN_LIST QV_FUZZ_SOURCES OR "${dir}/" IN_LIST QV_FUZZ_SOURCES)
        list(APPEND kept ${s})
      endif()
    endforeach()
    set(srcs ${kept})
  endif()
  if(NOT srcs)
    # A folder whose first sources are still to come.
    set(srcs ${CMAKE_BINARY_DIR}/qv_empty.cpp)
    file(WRITE ${srcs} "")
  endif()
  add_library(${target} STATIC ${srcs})
  qv_unity(${target})
  qv_shared_pch(${target} qv_pch_libraries)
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
  qv_test_build(${target})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} qv_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # Listing a sanitizer build's tests on a loaded machine takes more than
  # the default five seconds.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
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

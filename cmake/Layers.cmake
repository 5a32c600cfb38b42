# The layering as the build states it, for the checks of scripts/check.sh.
#
# Every target of the tree (library, test binary, program, fuzzer) owns its
# sources; a header belongs to the target that builds the .cpp of the same
# name beside it (to each, if several build it), else to the target that
# builds the most sources in its folder (or the nearest folder above); a
# header named in a target's sources (a header-only fixture) belongs to it. A file may include the headers of its
# own target and of the targets that target links, directly or through
# others: that is the include direction that scripts/check_includes.py
# enforces, and it is read from the build's own dependencies, so a new
# dependency is stated once, in CMake.
#
# qv_layers() writes that map to <build>/layers.txt and adds the target
# qv_header_check: every header compiled alone (twice included, so a missing
# guard shows too; checked, not made into code) with the include folders and
# definitions of the target it belongs to. Call it once, after every folder is added.

# The targets defined in a folder and the folders below it.
function(_qv_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _qv_targets_below(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(qv_layers)
  _qv_targets_below(${QV_ROOT} all)
  set(targets)
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY|INTERFACE_LIBRARY)$")
      list(APPEND targets ${t})
    endif()
  endforeach()

  # Sources and direct project dependencies of each target. Fuzzers not built
  # in this configuration are recorded by qv_fuzzer all the same.
  foreach(t IN LISTS targets)
    get_target_property(srcdir ${t} SOURCE_DIR)
    get_target_property(srcs ${t} SOURCES)
    set(_src_${t})
    foreach(s IN LISTS srcs)
      cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${srcdir} NORMALIZE OUTPUT_VARIABLE abs)
      cmake_path(IS_PREFIX QV_ROOT ${abs} NORMALIZE inside)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${abs} NORMALIZE generated)
      if(NOT inside OR generated)
        continue()
      elseif(abs MATCHES "\\.cpp$")
        list(APPEND _src_${t} ${abs})
      elseif(abs MATCHES "\\.h$")
        # A header named in a target's sources (a header-only fixture, say)
        # belongs to that target.
        set(_header_${abs} ${t})
      endif()
    endforeach()
    get_target_property(libs ${t} LINK_LIBRARIES)
    get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
    set(_deps_${t} ${libs} ${ilibs})
  endforeach()
  get_property(unbuilt GLOBAL PROPERTY QV_UNBUILT_TARGETS)
  foreach(entry IN LISTS unbuilt)
    string(REPLACE "|" ";" parts "${entry}")
    list(POP_FRONT parts t src)
    if(NOT TARGET ${t})
      list(APPEND targets ${t})
      set(_src_${t} ${src})
      set(_deps_${t} ${parts})
    endif()
  endforeach()
  foreach(t IN LISTS targets)
    set(kept)
    foreach(d IN LISTS _deps_${t})
      if(d IN_LIST targets)
        list(APPEND kept ${d})
      endif()
    endforeach()
    set(_deps_${t} ${kept})
  endforeach()

  # Who builds what: a source's target, and per folder the target with the
  # most sources there.
  set(lines)
  set(dirs)
  foreach(t IN LISTS targets)
    # What the target reaches, through every link.
    set(reach)
    set(todo ${_deps_${t}})
    while(todo)
      list(POP_FRONT todo d)
      if(NOT d IN_LIST reach)
        list(APPEND reach ${d})
        list(APPEND todo ${_deps_${d}})
      endif()
    endwhile()
    list(SORT reach)
    list(JOIN reach " " reach_text)
    list(APPEND lines "target ${t} : ${reach_text}")
    foreach(s IN LISTS _src_${t})
      string(REGEX REPLACE "\\.cpp$" "" stem ${s})
      list(APPEND _owner_${stem} ${t})
      cmake_path(GET s PARENT_PATH d)
      list(APPEND dirs ${d})
      if(NOT DEFINED _count_${t}_${d})
        set(_count_${t}_${d} 0)
        list(APPEND _builders_${d} ${t})
      endif()
      math(EXPR _count_${t}_${d} "${_count_${t}_${d}} + 1")
      file(RELATIVE_PATH rel ${QV_ROOT} ${s})
      list(APPEND lines "file ${rel} ${t}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d IN LISTS dirs)
    set(best 0)
    foreach(t IN LISTS _builders_${d})
      if(_count_${t}_${d} GREATER best)
        set(best ${_count_${t}_${d}})
        set(_folder_${d} ${t})
      endif()
    endforeach()
  endforeach()

  # Every header of the folders that hold sources, and its owner.
  set(tops)
  foreach(d IN LISTS dirs)
    file(RELATIVE_PATH rel ${QV_ROOT} ${d})
    string(REGEX REPLACE "/.*" "" top "${rel}")
    list(APPEND tops ${QV_ROOT}/${top}/*.h)
  endforeach()
  list(REMOVE_DUPLICATES tops)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS LIST_DIRECTORIES false ${tops})
  list(SORT headers)
  set(header_check)
  foreach(h IN LISTS headers)
    file(RELATIVE_PATH rel ${QV_ROOT} ${h})
    if(rel MATCHES "node_modules/")
      continue()
    endif()
    string(REGEX REPLACE "\\.h$" "" stem ${h})
    set(owner ${_header_${h}})
    if(NOT owner)
      set(owner ${_owner_${stem}})
    endif()
    cmake_path(GET h PARENT_PATH d)
    while(NOT owner AND NOT d STREQUAL QV_ROOT AND NOT d STREQUAL "/")
      set(owner ${_folder_${d}})
      cmake_path(GET d PARENT_PATH d)
    endwhile()
    if(NOT owner)
      # Left to the check, which names it.
      list(APPEND lines "file ${rel} -")
      continue()
    endif()
    # A .cpp built by several targets gives its header to each of them; the
    # first one's flags compile it alone.
    list(JOIN owner "," owners)
    list(APPEND lines "file ${rel} ${owners}")
    list(GET owner 0 owner)
    if(TARGET ${owner})
      set(tu ${CMAKE_BINARY_DIR}/header-check/${rel}.cpp)
      file(CONFIGURE OUTPUT ${tu} CONTENT "#include \"${rel}\"\n#include \"${rel}\"\n")
      list(APPEND _check_${owner} ${tu})
      list(APPEND header_check ${owner})
    endif()
  endforeach()
  list(JOIN lines "\n" text)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers.txt CONTENT "${text}\n")

  # One object library per owner, built only on demand: its units' compile
  # commands (compile_commands.json) are what scripts/headers_alone.py runs
  # with clang for scripts/check.sh; built here, they check the same with
  # GCC. Only whether a header compiles counts: each unit is checked with
  # -fsyntax-only, which parses and instantiates all of it but makes no code,
  # and cmake/syntax_only.sh leaves the empty object ninja expects (ccache
  # keeps the check's result all the same). The units get the libraries'
  # flags and so use the standard headers the libraries precompile, built
  # once for both the check and the build.
  list(REMOVE_DUPLICATES header_check)
  add_custom_target(qv_header_check)
  set(launcher ${QV_ROOT}/cmake/syntax_only.sh ${CMAKE_CXX_COMPILER_LAUNCHER})
  foreach(owner IN LISTS header_check)
    set(lib ${owner}_header_check)
    add_library(${lib} OBJECT EXCLUDE_FROM_ALL ${_check_${owner}})
    # The flags the owner's own sources get (a program) or its users get (a
    # library), read without a dependency on building it.
    get_target_property(type ${owner} TYPE)
    set(prefix INTERFACE_)
    if(type STREQUAL "EXECUTABLE")
      set(prefix "")
    endif()
    # Every unit includes from the root, a header-only target's too.
    target_include_directories(${lib} PRIVATE ${QV_ROOT} $<TARGET_PROPERTY:${owner},${prefix}INCLUDE_DIRECTORIES>)
    target_compile_definitions(${lib} PRIVATE $<TARGET_PROPERTY:${owner},${prefix}COMPILE_DEFINITIONS>)
    target_compile_options(${lib} PRIVATE -fsyntax-only)
    set_target_properties(${lib} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
    # That a header includes the standard headers it uses is checked (without
    # the precompiled ones) for the headers changed on a branch:
    # scripts/check_headers.py.
    if(TARGET qv_pch_libraries AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
      # The header is used only with the options it was made with (-pthread).
      target_compile_options(${lib} PRIVATE $<TARGET_PROPERTY:qv_pch_libraries,COMPILE_OPTIONS>)
      target_precompile_headers(${lib} REUSE_FROM qv_pch_libraries)
    endif()
    add_dependencies(qv_header_check ${lib})
  endforeach()
endfunction()

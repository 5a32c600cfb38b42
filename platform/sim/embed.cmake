# Writes the page's script and style sheet into a C++ source as raw strings.
#   cmake -DJS=<sim.js> -DCSS=<sim.css> -DOUT=<file.cpp> -P embed.cmake
file(READ ${JS} js)
file(READ ${CSS} css)
foreach(text js css)
  string(FIND "${${text}}" ")QVSIM\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${text} holds the raw string's delimiter")
  endif()
endforeach()
file(WRITE ${OUT}.tmp "// Generated from platform/sim/web; do not edit.\nnamespace pf {\nextern const char kSimScript[];\nextern const char kSimStyle[];\nconst char kSimScript[] = R\"QVSIM(${js})QVSIM\";\nconst char kSimStyle[] = R\"QVSIM(${css})QVSIM\";\n}  // namespace pf\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)

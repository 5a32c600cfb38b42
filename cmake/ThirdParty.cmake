# The libraries the application calls only after its window is up (the
# cipher, ICU, libxml2, the JPEG codec, LAME) are linked into the application
# itself from their static archives, where the system has them: the dynamic
# loader then has a few libraries to map and resolve at start instead of a
# dozen, which was most of the time to the launched window. Every other
# program (tests, benchmarks, the demo servers) links the shared libraries,
# which keeps their links quick.
#
# A target whose property QV_STATIC_THIRD_PARTY is ON links the archives.
# qv_third_party(<name> SHARED <targets or files> ARCHIVES <archive>...
# [SYSTEM <library>...]) makes the interface target <name> that the folders
# link in place of the shared library; where an archive is missing, <name>
# is the shared library for every program.

set(QV_STATIC_THIRD_PARTY_ON "$<BOOL:$<TARGET_PROPERTY:QV_STATIC_THIRD_PARTY>>")

function(qv_third_party name)
  cmake_parse_arguments(ARG "" "" "SHARED;ARCHIVES;SYSTEM" ${ARGN})
  set(shared ${ARG_SHARED})
  add_library(${name} INTERFACE)
  set(archives "")
  foreach(a ${ARG_ARCHIVES})
    find_library(QV_ARCHIVE_${a} NAMES lib${a}.a)
    if(NOT QV_ARCHIVE_${a})
      target_link_libraries(${name} INTERFACE ${shared})
      return()
    endif()
    list(APPEND archives ${QV_ARCHIVE_${a}})
  endforeach()
  foreach(s ${shared})
    target_link_libraries(${name} INTERFACE "$<$<NOT:${QV_STATIC_THIRD_PARTY_ON}>:${s}>")
    if(TARGET ${s})
      target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${s},INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
  endforeach()
  foreach(a ${archives} ${ARG_SYSTEM})
    target_link_libraries(${name} INTERFACE "$<${QV_STATIC_THIRD_PARTY_ON}:${a}>")
  endforeach()
endfunction()

qv_third_party(qv_crypto SHARED OpenSSL::Crypto ARCHIVES crypto SYSTEM ${CMAKE_DL_LIBS} Threads::Threads)
qv_third_party(qv_icu SHARED ICU::i18n ICU::uc ARCHIVES icui18n icuuc icudata SYSTEM ${CMAKE_DL_LIBS})
qv_third_party(qv_xml2 SHARED LibXml2::LibXml2 ARCHIVES xml2 lzma SYSTEM z m)
qv_third_party(qv_jpeg SHARED JPEG::JPEG ARCHIVES jpeg)
qv_third_party(qv_mp3lame SHARED ${MP3LAME_LIBRARY} ARCHIVES mp3lame SYSTEM m)

# The include check. Includes are written from the project root, so each
# `#include "a/b/File.h"` names the folder of the library that builds the
# header: the deepest folder with its own CMakeLists.txt (header-only folders
# too). A library's sources may include only its own headers and those of a
# library of a lower layer (KR_LAYERS in cmake/KrLayers.cmake), so includes
# point down like links do. On top of the layers, each deliverable reaches
# only the folders listed for it below: KR5 sees the board library only
# through krdll/api/, and the board library never sees KR5.
#
# The link check already rules out cycles between libraries (every link
# points to a lower layer); this check keeps headers from going round it.

# Each deliverable, then the folders its sources may include from.
set(KR_INCLUDE_REACH
  "platform/=platform/"
  "bulkwire/=platform/,bulkwire/"
  "krdll/=platform/,bulkwire/,krdll/"
  "kr5/=platform/,krdll/api/,kr5/")

# The library folder (from folders) that holds path, or "" when none does.
function(kr_folder_of path folders out)
  set(found "")
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}" length)
    string(LENGTH "${found}" best)
    if(path MATCHES "^${folder}/" AND length GREATER best)
      set(found ${folder})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# "" when the deliverable of file may include header, else what it may include.
function(kr_out_of_reach file header out)
  set(fault "")
  foreach(entry IN LISTS KR_INCLUDE_REACH)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 deliverable)
    list(GET parts 1 reach)
    if(file MATCHES "^${deliverable}")
      set(fault "${deliverable} may include only ${reach}")
      string(REPLACE "," ";" prefixes "${reach}")
      foreach(prefix IN LISTS prefixes)
        if(header MATCHES "^${prefix}")
          set(fault "")
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out} "${fault}" PARENT_SCOPE)
endfunction()

# The line number of text within file.
function(kr_line_of file text out)
  file(READ ${file} content)
  string(FIND "${content}" "${text}" at)
  string(SUBSTRING "${content}" 0 ${at} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks count)
  math(EXPR line "${count} + 1")
  set(${out} ${line} PARENT_SCOPE)
endfunction()

# kr_check_includes(ROOT <dir> MAP <folder>=<library>...)
#   Stops with every include of a library's sources that names a header of a
#   library of the same or a higher layer, or one out of its deliverable's
#   reach, and every include that climbs with ../, each with file, line and
#   include. An angle-bracket include of a project header is held to the same
#   rules as a quoted one.
function(kr_check_includes)
  cmake_parse_arguments(ARG "" "ROOT" "MAP" ${ARGN})
  set(folders)
  foreach(entry IN LISTS ARG_MAP)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 folder)
    list(GET parts 1 library)
    list(APPEND folders ${folder})
    set(library_of_${folder} ${library})
    kr_layer_of(${library} layer)
    set(layer_of_${folder} "${layer}")
  endforeach()
  set(faults)
  set(patterns)
  foreach(folder IN LISTS folders)
    list(APPEND patterns ${ARG_ROOT}/${folder}/*.h ${ARG_ROOT}/${folder}/*.cpp)
  endforeach()
  file(GLOB_RECURSE sources RELATIVE ${ARG_ROOT} ${patterns})
  list(REMOVE_DUPLICATES sources)
  foreach(file IN LISTS sources)
    kr_folder_of(${file} "${folders}" own)
    get_filename_component(here ${file} DIRECTORY)
    file(STRINGS ${ARG_ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(text IN LISTS lines)
      string(REGEX REPLACE "^[^\"<]*([\"<])([^\">]+)[\">].*$" "\\1;\\2" written "${text}")
      list(GET written 0 quote)
      list(GET written 1 include)
      if(quote STREQUAL "<")
        set(shown "<${include}>")
      else()
        set(shown "\"${include}\"")
      endif()
      if(include MATCHES "(^|/)\\.\\./")
        # A ../ include names a header by where the file happens to sit and
        # slips past the folder rule below; written from the root it is checked.
        kr_line_of(${ARG_ROOT}/${file} "${text}" line)
        list(APPEND faults "${file}:${line}: #include ${shown}: write includes from the project root, without ../")
        continue()
      endif()
      # A bare name beside the file is its own folder's header (only a quoted
      # include finds it there). An angle-bracket include that names no
      # project header is a system or external one.
      if(quote STREQUAL "\"" AND EXISTS ${ARG_ROOT}/${here}/${include})
        continue()
      elseif(NOT EXISTS ${ARG_ROOT}/${include})
        continue()
      endif()
      kr_folder_of(${include} "${folders}" theirs)
      if(theirs STREQUAL own)
        continue()
      endif()
      kr_out_of_reach(${file} ${include} why)
      if(NOT why STREQUAL "")
      elseif(theirs STREQUAL "")
        set(why "a header no library builds")
      elseif(NOT layer_of_${theirs} LESS layer_of_${own})
        set(why "${library_of_${theirs}} (layer ${layer_of_${theirs}}) from ${library_of_${own}} (layer ${layer_of_${own}}): includes must point down")
      endif()
      if(why STREQUAL "")
        continue()
      endif()
      kr_line_of(${ARG_ROOT}/${file} "${text}" line)
      list(APPEND faults "${file}:${line}: #include ${shown}: ${why}")
    endforeach()
  endforeach()

  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Include layering broken:\n  ${text}")
  endif()
endfunction()

# Runs the include check over one small tree per case, in a temporary
# folder, and compares the outcome: an include of the library's own folder or
# of a lower layer passes; one that points up or sideways, or out of its
# deliverable's reach, or that climbs with ../, stops with file, line and
# include. Angle brackets reach project headers as quotes do.
cmake_minimum_required(VERSION 3.25)

if(DEFINED ENV{TMPDIR})
  set(temp $ENV{TMPDIR})
else()
  set(temp /tmp)
endif()
string(RANDOM LENGTH 12 suffix)
set(root ${temp}/kr_include_check_${suffix})

# The library folders of every case: kr5/core/sub has no CMakeLists.txt of
# its own and belongs to kr5/core; krdll/api builds headers only.
set(map kr5/core=kr_core kr5/core/plot=kr_core_plot kr5/analysis=kr_analysis kr5/shell=kr_shell
        platform/log=kr_platform_log platform/ui=kr_platform_ui krdll/api=kr_krdll_api krdll/log=kr_krdll_log)
set(headers kr5/core/C.h kr5/core/plot/P.h kr5/core/sub/X.h kr5/analysis/A.h kr5/shell/S.h
            platform/log/L.h platform/ui/U.h krdll/api/Api.h krdll/log/Debug.h)

# Each case: its name, the source file, its includes (comma-separated, from
# its second line on; one written <so> is included with angle brackets) and
# the message expected ("" for a tree that passes).
set(cases
  "downward|kr5/analysis/A.cpp|kr5/core/C.h,kr5/core/plot/P.h,platform/log/L.h,krdll/api/Api.h|"
  "own folder, its subfolder and a bare name beside|kr5/core/C.cpp|kr5/core/C.h,kr5/core/sub/X.h,C.h|"
  "upward|kr5/core/C.cpp|kr5/core/C.h,kr5/shell/S.h|kr5/core/C.cpp:3: #include \"kr5/shell/S.h\": kr_shell \\(layer 20\\) from kr_core \\(layer 10\\)"
  "upward from a header|kr5/core/sub/X.h|kr5/analysis/A.h|kr5/core/sub/X.h:2: #include \"kr5/analysis/A.h\": kr_analysis \\(layer 12\\) from kr_core"
  "into the deepest folder above|kr5/core/C.cpp|kr5/core/plot/P.h|kr5/core/C.cpp:2: #include \"kr5/core/plot/P.h\": kr_core_plot \\(layer 11\\) from kr_core"
  "sideways|platform/log/L.cpp|platform/ui/U.h|platform/log/L.cpp:2: #include \"platform/ui/U.h\": kr_platform_ui \\(layer 1\\) from kr_platform_log \\(layer 1\\)"
  "program into the board library beyond its api|kr5/analysis/A.cpp|krdll/api/Api.h,krdll/log/Debug.h|kr5/analysis/A.cpp:3: #include \"krdll/log/Debug.h\": kr5/ may include only"
  "board library into the program|krdll/log/Debug.cpp|kr5/core/C.h|krdll/log/Debug.cpp:2: #include \"kr5/core/C.h\": krdll/ may include only"
  "platform into the board library|platform/log/L.cpp|krdll/api/Api.h|platform/log/L.cpp:2: #include \"krdll/api/Api.h\": platform/ may include only"
  "angle brackets downward and system headers|kr5/analysis/A.cpp|<kr5/core/C.h>,<vector>,<QString>|"
  "angle brackets upward|kr5/core/C.cpp|<vector>,<kr5/shell/S.h>|kr5/core/C.cpp:3: #include <kr5/shell/S.h>: kr_shell \\(layer 20\\) from kr_core \\(layer 10\\)"
  "../ into a lower layer|kr5/analysis/A.cpp|../core/C.h|kr5/analysis/A.cpp:2: #include \"../core/C.h\": write includes from the project root, without ../"
  "../ within its own library|kr5/core/sub/X.h|kr5/core/C.h,../C.h|kr5/core/sub/X.h:3: #include \"../C.h\": write includes from the project root"
  "../ in angle brackets|kr5/shell/S.cpp|<../core/C.h>|kr5/shell/S.cpp:2: #include <../core/C.h>: write includes from the project root")

set(failures)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 source)
  list(GET parts 2 includes)
  list(GET parts 3 expected)
  math(EXPR index "${index} + 1")
  set(dir ${root}/case${index})
  foreach(header IN LISTS headers)
    file(WRITE ${dir}/${header} "#pragma once\n")
  endforeach()
  string(REPLACE "," ";" includes "${includes}")
  set(text "// one case of the include check\n")
  foreach(include IN LISTS includes)
    if(include MATCHES "^<")
      string(APPEND text "#include ${include}\n")
    else()
      string(APPEND text "#include \"${include}\"\n")
    endif()
  endforeach()
  file(WRITE ${dir}/${source} "${text}")
  file(WRITE ${dir}/check.cmake "cmake_minimum_required(VERSION 3.25)
include(${KR_SOURCE}/cmake/KrLayers.cmake)
include(${KR_SOURCE}/cmake/KrIncludes.cmake)
kr_check_includes(ROOT ${dir} MAP ${map})
")
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${dir}/check.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      list(APPEND failures "${name}: expected to pass, failed:\n${err}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "${name}: expected to fail with '${expected}', passed")
  elseif(NOT err MATCHES "${expected}")
    list(APPEND failures "${name}: expected '${expected}', got:\n${err}")
  endif()
endforeach()

file(REMOVE_RECURSE ${root})
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()

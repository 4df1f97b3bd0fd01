# Configures one small project per case with the project's layer check and
# compares the outcome: a link that points down passes; one that points up
# or sideways, a library without a layer, or Qt Widgets below the program's
# top where they must not be, stops the configuration with a message naming
# the link.
cmake_minimum_required(VERSION 3.25)

if(DEFINED ENV{TMPDIR})
  set(temp $ENV{TMPDIR})
else()
  set(temp /tmp)
endif()
string(RANDOM LENGTH 12 suffix)
set(root ${temp}/kr_layer_check_${suffix})

# Each case: its name, the project body after the three libraries are made,
# and the message expected ("" for a configuration that passes).
set(cases
  "downward|target_link_libraries(kr_analysis PUBLIC kr_core)\ntarget_link_libraries(kr_shell PUBLIC kr_analysis kr_core)|"
  "upward|target_link_libraries(kr_analysis PUBLIC kr_shell)|kr_analysis \\(layer 12\\) links kr_shell \\(layer 20\\)"
  "mutual|target_link_libraries(kr_analysis PUBLIC kr_shell)\ntarget_link_libraries(kr_shell PUBLIC kr_analysis)|kr_analysis \\(layer 12\\) links kr_shell"
  "sideways|add_library(kr_platform_log STATIC empty.c)\nadd_library(kr_platform_ui STATIC empty.c)\ntarget_link_libraries(kr_platform_log PUBLIC kr_platform_ui)\nlist(APPEND checked kr_platform_log kr_platform_ui)|kr_platform_log \\(layer 1\\) links kr_platform_ui \\(layer 1\\)"
  "interface upward|add_library(kr_channels INTERFACE)\ntarget_link_libraries(kr_channels INTERFACE kr_shell)\nlist(APPEND checked kr_channels)|kr_channels \\(layer 14\\) links kr_shell"
  "plot window above its channels|add_library(kr_channels STATIC empty.c)\nadd_library(kr_plot STATIC empty.c)\ntarget_link_libraries(kr_plot PUBLIC kr_channels kr_analysis)\ntarget_link_libraries(kr_channels PUBLIC kr_analysis)\nlist(APPEND checked kr_channels kr_plot)|"
  "channels calling up into the plot window|add_library(kr_channels STATIC empty.c)\nadd_library(kr_plot STATIC empty.c)\ntarget_link_libraries(kr_channels PUBLIC kr_plot)\nlist(APPEND checked kr_channels kr_plot)|kr_channels \\(layer 14\\) links kr_plot \\(layer 16\\)"
  "unknown library|add_library(kr_unlisted STATIC empty.c)\nlist(APPEND checked kr_unlisted)|kr_unlisted has no layer"
  "widgets below|add_library(Qt6::Widgets INTERFACE IMPORTED)\nadd_library(kr_platform_ui STATIC empty.c)\ntarget_link_libraries(kr_platform_ui PUBLIC Qt6::Widgets)\ntarget_link_libraries(kr_analysis PUBLIC kr_platform_ui)\nlist(APPEND checked kr_platform_ui)|kr_analysis must build without Qt Widgets, but links them through kr_platform_ui"
  "widgets below a clean link|add_library(Qt6::Widgets INTERFACE IMPORTED)\nadd_library(kr_platform_ui STATIC empty.c)\ntarget_link_libraries(kr_platform_ui PUBLIC Qt6::Widgets)\ntarget_link_libraries(kr_analysis PUBLIC kr_core kr_platform_ui)\nlist(APPEND checked kr_platform_ui)|kr_analysis must build without Qt Widgets, but links them through kr_platform_ui"
  "widgets at the top|add_library(Qt6::Widgets INTERFACE IMPORTED)\ntarget_link_libraries(kr_shell PUBLIC Qt6::Widgets kr_analysis)|"
  "unknown link|add_library(kr_unlisted STATIC empty.c)\ntarget_link_libraries(kr_analysis PUBLIC kr_unlisted)|kr_analysis links kr_unlisted, which has no layer")

set(failures)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 body)
  list(LENGTH parts count)
  set(expected "")
  if(count GREATER 2)
    list(GET parts 2 expected)
  endif()
  string(REPLACE "\\n" "\n" body "${body}")
  math(EXPR index "${index} + 1")
  set(dir ${root}/case${index})
  file(WRITE ${dir}/empty.c "int kr_layer_check_empty;\n")
  file(WRITE ${dir}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(layer_check LANGUAGES C)
include(${KR_SOURCE}/cmake/KrLayers.cmake)
add_library(kr_core STATIC empty.c)
add_library(kr_analysis STATIC empty.c)
add_library(kr_shell STATIC empty.c)
set(checked kr_core kr_analysis kr_shell)
${body}
kr_check_layers(\${checked})
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build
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

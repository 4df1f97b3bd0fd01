# The layers of the folder libraries. A library may link only libraries of a
# lower layer, so dependencies point down and the graph of libraries has no
# cycle; cmake/KrIncludes.cmake holds includes to the same layers. A new
# library gets its line here; one without a line stops the configuration.
# The hardware tools edit registers with the bit editor, so kr_tools
# lies above kr_registers.
# The plot window creates its channels panel and channels, so kr_plot lies
# above kr_channels; a channel reaches its window only through the interface
# the window implements (kr5/channels/TPlotWindowServices.h). The generator
# panel edits its notes in the channels' information editor, so kr_siggen lies
# above kr_channels. The routing rows call the plot windows, and a window
# reaches its row only through kr5/channels/TPlotRoutingRow.h. The readout
# forms call the channels and are made by the plot window, so they lie
# between; the channels reach them only through TPlotReadouts.
set(KR_LAYERS
  kr_platform_sys=0 kr_krdll_api=0
  kr_platform_log=1 kr_platform_ui=1 kr_platform_ui_rtf=1 kr_platform_ui_richtext=1 kr_platform_dsp=1 kr_platform_usb=1 kr_platform_dataflow=1
  kr_krdll_scripts_compiler=1
  kr_platform_plot=2 kr_platform_crash=2
  kr_bulkwire=3 kr_krdll_log=3
  kr_krdll_description=4
  kr_krdll_scripts=5
  kr_krdll_boards=6
  kr_krdll_emulated=7
  kr_krdll_exports=8
  kr_core=10 kr_core_plot=11 kr_core_commands=11
  kr_analysis=12 kr_channelmodel=13 kr_channels=14 kr_siggen=15 kr_readouts=15 kr_plot=16 kr_acquisition=17
  kr_registers=18 kr_routing=18
  kr_tools=19
  kr_shell=20)

# Libraries that must build without Qt Widgets, with everything they link:
# the core, the calculations and the channel model, so that a test of them
# needs no window code.
set(KR_WIDGET_FREE kr_core kr_analysis kr_channelmodel)

# The layer of a library, or "" when the table has none.
function(kr_layer_of target out)
  set(level "")
  foreach(entry IN LISTS KR_LAYERS)
    if(entry MATCHES "^${target}=([0-9]+)$")
      set(level ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} "${level}" PARENT_SCOPE)
endfunction()

# The libraries target links itself (an interface library: those it hands on).
function(kr_links_of target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  set(${out} "${links}" PARENT_SCOPE)
endfunction()

# The kr_* library (or the target itself) through which target links
# Qt6::Widgets, or "" when it does not.
function(kr_links_widgets target out)
  set(through "")
  kr_links_of(${target} links)
  foreach(link IN LISTS links)
    if(link STREQUAL "Qt6::Widgets" OR link STREQUAL "Qt::Widgets")
      set(through ${target})
    elseif(link MATCHES "^kr_" AND TARGET ${link} AND through STREQUAL "")
      # Only links that point down are followed: one that does not is a
      # fault of its own, and following it could go round a cycle.
      kr_layer_of(${target} level)
      kr_layer_of(${link} linked)
      if(NOT level STREQUAL "" AND NOT linked STREQUAL "" AND linked LESS level)
        kr_links_widgets(${link} deeper)
        set(through "${deeper}")
      endif()
    endif()
  endforeach()
  set(${out} "${through}" PARENT_SCOPE)
endfunction()

# kr_check_layers(<target>...)
#   Stops the configuration when one of the libraries has no layer, links a
#   kr_* library of its own layer or above, or is widget-free and links Qt
#   Widgets (directly or through another library).
function(kr_check_layers)
  set(faults)
  foreach(target IN LISTS ARGN)
    kr_layer_of(${target} level)
    if(level STREQUAL "")
      list(APPEND faults "${target} has no layer (add it to KR_LAYERS in cmake/KrLayers.cmake)")
      continue()
    endif()
    kr_links_of(${target} links)
    foreach(link IN LISTS links)
      if(NOT link MATCHES "^kr_")
        continue()
      endif()
      kr_layer_of(${link} linked)
      if(linked STREQUAL "")
        list(APPEND faults "${target} links ${link}, which has no layer")
      elseif(NOT linked LESS level)
        list(APPEND faults "${target} (layer ${level}) links ${link} (layer ${linked}): links must point down")
      endif()
    endforeach()
  endforeach()
  foreach(target IN LISTS KR_WIDGET_FREE)
    if(target IN_LIST ARGN)
      kr_links_widgets(${target} widgets)
      if(widgets)
        list(APPEND faults "${target} must build without Qt Widgets, but links them through ${widgets}")
      endif()
    endif()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Library layering broken:\n  ${text}")
  endif()
endfunction()

# Every kr_* library defined in the given folders (relative to the project root).
function(kr_libraries_in out)
  set(found)
  foreach(folder IN LISTS ARGN)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
      foreach(target IN LISTS targets)
        if(target MATCHES "^kr_")
          list(APPEND found ${target})
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

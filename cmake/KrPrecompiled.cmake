# Precompiled headers. Much of the time of compiling one of our sources goes
# to the headers of the standard library, Qt and GoogleTest. A library
# compiles the headers its links offer once for all of its sources. The
# tests, one source each, share one compiled set per kind: with GCC, which
# takes a precompiled header made under other macro definitions as long as
# its headers never read them (the tests differ in QT_TESTCASE_BUILDDIR and
# the Qt module macros, which no header below reads). -Winvalid-pch turns a
# set GCC would silently pass over into an error under KR_WERROR.

# The headers compiled in advance are those most of our sources include, not
# whole modules: GCC loads a precompiled header at a cost that grows with its
# size, so a set of all of Qt would cost a small source more than it saves.
# The standard headers most sources include:
set(KR_PCH_STD <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <functional> <map> <memory> <mutex>
               <optional> <ostream> <span> <sstream> <string> <string_view> <type_traits> <utility> <vector>)
# Then by the most a target links (kr_pch_kind): Qt Core or Gui, Qt Widgets,
# and QCustomPlot, which only the plot surface's own library includes.
set(KR_PCH_KIND_std)
set(KR_PCH_KIND_core <QByteArray> <QDateTime> <QFile> <QObject> <QString> <QStringList>)
set(KR_PCH_KIND_widgets ${KR_PCH_KIND_core} <QAction> <QCheckBox> <QColor> <QComboBox> <QDialog> <QFont>
                        <QGridLayout> <QHBoxLayout> <QImage> <QLabel> <QLineEdit> <QPushButton> <QRect> <QTimer>
                        <QVBoxLayout> <QWidget>)
set(KR_PCH_KIND_plot ${KR_PCH_KIND_widgets} <qcustomplot.h>)

# The kind of headers the given libraries offer: plot when one of them is
# QCustomPlot itself, else widgets, core or std by the Qt modules they reach
# through every kr_* library they link.
function(kr_pch_kind out)
  set(kind std)
  if("QCustomPlot::QCustomPlot" IN_LIST ARGN)
    set(kind plot)
  endif()
  set(seen)
  set(pending ${ARGN})
  while(pending AND NOT kind STREQUAL "plot")
    list(POP_FRONT pending link)
    if(link IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${link})
    if(link MATCHES "^(Qt6?::(Widgets|PrintSupport)|QCustomPlot::QCustomPlot)$")
      set(kind widgets)
    elseif(link MATCHES "^Qt6?::(Core|Gui)$" AND kind STREQUAL "std")
      set(kind core)
    elseif(link MATCHES "^kr_" AND TARGET ${link})
      kr_links_of(${link} links)
      if(links)
        list(APPEND pending ${links})
      endif()
    endif()
  endwhile()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# The links that offer a kind's headers to the program or library holding its set.
function(kr_pch_kind_links kind out)
  set(links)
  if(kind STREQUAL "plot")
    set(links QCustomPlot::QCustomPlot)
  elseif(kind STREQUAL "widgets")
    set(links Qt6::Widgets)
  elseif(kind STREQUAL "core")
    set(links Qt6::Gui)
  endif()
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# kr_precompile(<target> <kind>): the library takes the set of its kind shared
# by all libraries (GCC), compiled in a library of its own that is built like
# ours: each set is some 150 MB and a few CPU-seconds, once per kind rather
# than once per library. Other compilers, which refuse a set made under other
# macro definitions, compile the library's own set.
function(kr_precompile target kind)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(${target} PRIVATE ${KR_PCH_STD} ${KR_PCH_KIND_${kind}})
    return()
  endif()
  set(holder pch_libraries_${kind})
  if(NOT TARGET ${holder})
    set(source ${CMAKE_BINARY_DIR}/${holder}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "namespace { [[maybe_unused]] constexpr int kHoldsPrecompiledHeaders = 0; }\n")
    add_library(${holder} STATIC EXCLUDE_FROM_ALL ${source})
    kr_pch_kind_links(${kind} kind_links)
    target_link_libraries(${holder} PRIVATE ${kind_links} Threads::Threads)
    target_precompile_headers(${holder} PRIVATE ${KR_PCH_STD} ${KR_PCH_KIND_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# kr_test_pch(<target> <kind>): the test program target takes the set of its
# kind shared by all tests (GCC), compiled in a program of its own that is
# built like a test. Other compilers compile the test's headers as they are.
function(kr_test_pch target kind)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(holder kr_test_pch_${kind})
  if(NOT TARGET ${holder})
    set(main ${CMAKE_BINARY_DIR}/tests/${holder}.cpp)
    file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
    add_executable(${holder} EXCLUDE_FROM_ALL ${main})
    set_target_properties(${holder} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    kr_test_optimisation(${holder})
    kr_pch_kind_links(${kind} kind_links)
    target_link_libraries(${holder} PRIVATE ${kind_links} kr_testsupport GTest::gtest GTest::gmock)
    target_precompile_headers(${holder} PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${KR_PCH_STD}
                                                ${KR_PCH_KIND_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# Helpers shared by the folder CMakeLists files.
#
# kr_add_library(<name> [QT] [SUBFOLDERS] [EXCLUDE <file>...] [LIBS <lib>...])
#   One static library from every .cpp of the calling folder; with SUBFOLDERS
#   also from its subfolders (a large folder sorted by kind, none of which
#   builds a library of its own), with their Qt resource files. Includes are
#   written from the project root ("platform/sys/Clock.h").
#   The library precompiles the headers its links offer (cmake/KrPrecompiled.cmake).
function(kr_add_library name)
  cmake_parse_arguments(ARG "QT;SUBFOLDERS" "" "EXCLUDE;LIBS" ${ARGN})
  if(ARG_SUBFOLDERS)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} Threads::Threads)
    # Below four sources compiling the headers once more than pays back.
    list(LENGTH sources count)
    if(count GREATER_EQUAL 4)
      kr_pch_kind(kind ${ARG_LIBS})
      kr_precompile(${name} ${kind})
    endif()
  else()
    add_library(${name} INTERFACE ${headers})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  endif()
endfunction()

# kr_test_optimisation(<target>)
#   In optimised builds test sources compile at -Og: about a third quicker to
#   build than -O2 and fit to debug. Debug builds keep -O0, which builds
#   quicker still (under the sanitizers too). Optimisation that is measured
#   belongs to bench/, which keeps the build's.
function(kr_test_optimisation target)
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
    target_compile_options(${target} PRIVATE -Og)
  endif()
endfunction()

# A test program is stopped after five minutes; under the sanitizers, which
# run the main window's programs several times slower, after fifteen.
if(KR_SANITIZE)
  set(KR_TEST_TIMEOUT 900)
else()
  set(KR_TEST_TIMEOUT 300)
endif()

# kr_add_tests([LIBS <lib>...])
#   Every *_test.cpp of the calling folder becomes one test program with
#   GoogleTest's main; every *_uitest.cpp one with a QApplication main on the
#   offscreen platform. Each program is one ctest entry; one that skipped a
#   test and failed none is reported as skipped (tests/support/ProgramResult.h).
#   The programs share precompiled headers by kind (cmake/KrPrecompiled.cmake).
#   Only a source that declares a Q_OBJECT or Q_GADGET class is run through
#   moc, as read when the project is configured: a test that gains one needs
#   the project configured again.
function(kr_add_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  file(GLOB logic CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB ui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_uitest.cpp)
  foreach(src IN LISTS logic ui)
    get_filename_component(stem ${src} NAME_WE)
    set(target "${prefix}_${stem}")
    add_executable(${target} ${src})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    file(STRINGS ${src} meta_objects REGEX "Q_OBJECT|Q_GADGET" LIMIT_COUNT 1)
    if(meta_objects)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
    kr_test_optimisation(${target})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} kr_testsupport GTest::gtest GTest::gmock)
    if(src IN_LIST ui)
      target_link_libraries(${target} PRIVATE kr_qt_test_main Qt6::Widgets Qt6::Test)
      kr_pch_kind(kind ${ARG_LIBS} Qt6::Widgets)
    else()
      target_link_libraries(${target} PRIVATE kr_gtest_main)
      kr_pch_kind(kind ${ARG_LIBS})
    endif()
    kr_test_pch(${target} ${kind})
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      SKIP_RETURN_CODE 77
      TIMEOUT ${KR_TEST_TIMEOUT})
  endforeach()
endfunction()

# kr_add_fuzz(<name> SOURCE <file> [LIBS <lib>...])
#   A libFuzzer target in tests/fuzz/<name>/, its seed corpus (and every input
#   that once crashed it) in tests/fuzz/<name>/corpus/. Ordinary builds link
#   it with a replay main; KR_FUZZ builds (clang) link it with libFuzzer for
#   longer runs started by hand. Both run it once over the corpus as a test,
#   libFuzzer with -runs=0 (each input once, no new ones).
function(kr_add_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} ${ARG_SOURCE})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set(replay)
  if(KR_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set(replay -runs=0)
  else()
    kr_test_optimisation(${target})
    target_link_libraries(${target} PRIVATE kr_fuzz_replay_main)
  endif()
  add_test(NAME ${target}_corpus
           COMMAND ${target} ${replay} ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
endfunction()

# kr_add_bench(<name> [QT | OWN_MAIN] SOURCE <file> [LIBS <lib>...]): QT gives the
# bench a main with a QApplication; OWN_MAIN leaves main to the source.
function(kr_add_bench name)
  cmake_parse_arguments(ARG "QT;OWN_MAIN" "SOURCE" "LIBS" ${ARGN})
  if(ARG_OWN_MAIN)
    add_executable(bench_${name} ${ARG_SOURCE})
    target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  elseif(ARG_QT)
    # A bench on widgets: its QApplication lives on main's stack.
    add_executable(bench_${name} ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/bench/qt_bench_main.cpp)
    target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} Qt6::Widgets benchmark::benchmark)
  else()
    add_executable(bench_${name} ${ARG_SOURCE})
    target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
  endif()
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

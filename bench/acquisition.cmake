kr_add_bench(acquisition QT SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/acquisition_bench.cpp LIBS kr_acquisition kr_shell)
add_dependencies(bench_acquisition krdll hardware_image)

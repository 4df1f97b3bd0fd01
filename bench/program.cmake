kr_add_bench(program OWN_MAIN SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/program_bench.cpp LIBS kr_shell)
add_dependencies(bench_program krdll hardware_image)

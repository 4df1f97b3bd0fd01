kr_add_bench(description SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/description_bench.cpp LIBS kr_krdll_description)
target_compile_definitions(bench_description PRIVATE KR_HARDWARE_DIR="${PROJECT_SOURCE_DIR}/hardware")

kr_add_bench(capture SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/capture_bench.cpp LIBS kr_krdll_exports ${CMAKE_DL_LIBS})
# The throughput half drives the built board library through its exports.
target_compile_definitions(bench_capture PRIVATE KRDLL_PATH="$<TARGET_FILE:krdll>"
                                                 KR_HARDWARE_DIR="${PROJECT_SOURCE_DIR}/hardware")
add_dependencies(bench_capture krdll)

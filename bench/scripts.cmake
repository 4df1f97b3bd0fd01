kr_add_bench(scripts SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/scripts_bench.cpp LIBS kr_krdll_scripts)
# The scripts the benchmark compiles call the library's functions, which the
# program holds itself.
set_target_properties(bench_scripts PROPERTIES ENABLE_EXPORTS ON)
target_link_options(bench_scripts PRIVATE
  "LINKER:--whole-archive" $<TARGET_FILE:kr_krdll_scripts> "LINKER:--no-whole-archive")
target_compile_definitions(bench_scripts PRIVATE KR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

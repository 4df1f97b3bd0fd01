kr_add_bench(spectrum SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/spectrum_bench.cpp LIBS kr_analysis)

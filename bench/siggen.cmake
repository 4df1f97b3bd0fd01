kr_add_bench(siggen SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/siggen_bench.cpp LIBS kr_siggen kr_analysis)

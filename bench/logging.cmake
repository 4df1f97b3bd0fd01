kr_add_bench(logging SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/logging_bench.cpp LIBS kr_core)

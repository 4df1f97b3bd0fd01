kr_add_bench(asciiimport SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/asciiimport_bench.cpp LIBS kr_channels)

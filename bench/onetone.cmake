kr_add_bench(onetone SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/onetone_bench.cpp LIBS kr_channelmodel kr_analysis)

kr_add_bench(plot QT SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/plot_bench.cpp LIBS kr_platform_plot)

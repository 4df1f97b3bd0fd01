kr_add_bench(plot_channel QT SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/plot_channel_bench.cpp LIBS kr_plot kr_channels
  kr_analysis QCustomPlot::QCustomPlot)

vw_add_bench(bench_rx_tween SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_rx_tween.cpp LIBS engine_rx engine_tween)
vw_add_bench(bench_voxel_tweens SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_voxel_tweens.cpp LIBS engine_rx engine_tween)

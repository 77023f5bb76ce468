vw_add_bench(bench_game SOURCES ${CMAKE_CURRENT_LIST_DIR}/game_bench.cpp LIBS game)

vw_add_bench(bench_game SOURCES ${CMAKE_CURRENT_LIST_DIR}/game_bench.cpp LIBS game)
if(TARGET bench_game)
  # The barrage compares the game's physics with a plain Bullet world.
  find_package(Bullet REQUIRED)
  target_include_directories(bench_game PRIVATE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(bench_game PRIVATE ${BULLET_LIBRARIES})
endif()

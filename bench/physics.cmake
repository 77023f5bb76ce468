vw_add_bench(bench_physics SOURCES ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp LIBS engine_physics)
if(TARGET bench_physics)
  # The plain-Bullet side of the comparison builds its scene on Bullet directly.
  find_package(Bullet REQUIRED)
  target_include_directories(bench_physics PRIVATE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(bench_physics PRIVATE ${BULLET_LIBRARIES})
endif()

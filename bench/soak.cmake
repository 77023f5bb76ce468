# The soak: demo rounds in one headless process (see bench/soak/soak.cpp).
if(TARGET voxelwreck_app)
  add_executable(bench_soak ${CMAKE_CURRENT_LIST_DIR}/soak/soak.cpp)
  target_link_libraries(bench_soak PRIVATE voxelwreck_app)
endif()

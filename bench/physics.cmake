# Engine ray casts against bare Bullet ray tests on the same world.
add_executable(physics_bench ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp)
target_link_libraries(physics_bench PRIVATE outbreak_runtime_physics Bullet::Bullet
  benchmark::benchmark benchmark::benchmark_main)

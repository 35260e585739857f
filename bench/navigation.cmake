# 100 chasing agents: the engine's navigation against a bare dtCrowd::update on the same mesh.
add_executable(navigation_bench ${CMAKE_CURRENT_LIST_DIR}/navigation_bench.cpp)
target_link_libraries(navigation_bench PRIVATE outbreak_runtime_navigation
  RecastNavigation::DetourCrowd RecastNavigation::Detour benchmark::benchmark benchmark::benchmark_main)

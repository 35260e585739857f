# 1,000 bullets in flight on the Range against bare ray casts, and 200 hit effects drawn off screen.
add_executable(projectiles_bench ${CMAKE_CURRENT_LIST_DIR}/projectiles_bench.cpp ${PROJECT_SOURCE_DIR}/app/game_types.cpp)
target_link_libraries(projectiles_bench PRIVATE outbreak_runtime_window outbreak_runtime_render outbreak_runtime
  outbreak_frame outbreak_ads outbreak_menus outbreak_story outbreak_enemies outbreak_weapons outbreak_impacts OpenGL::GL
  benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(projectiles_bench PRIVATE OUTBREAK_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")

# Frame time of a scene drawn off screen.
add_executable(render_bench ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp ${PROJECT_SOURCE_DIR}/app/game_types.cpp)
target_link_libraries(render_bench PRIVATE outbreak_runtime_window outbreak_runtime_render outbreak_runtime_ui_draw outbreak_runtime
  outbreak_frame outbreak_ads outbreak_menus outbreak_story outbreak_enemies outbreak_weapons outbreak_impacts OpenGL::GL
  benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(render_bench PRIVATE OUTBREAK_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")

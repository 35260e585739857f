# The user interface drawn over a frame, off screen.
outbreak_test(ui_draw_test ${CMAKE_CURRENT_LIST_DIR}/ui_draw_test.cpp ${PROJECT_SOURCE_DIR}/app/game_types.cpp)
target_link_libraries(ui_draw_test PRIVATE outbreak_runtime_ui_draw outbreak_runtime_input_sdl outbreak_runtime_window outbreak_runtime_render
  outbreak_runtime outbreak_frame outbreak_ads outbreak_menus outbreak_story outbreak_enemies outbreak_weapons outbreak_impacts SDL2::SDL2)
target_compile_definitions(ui_draw_test PRIVATE OUTBREAK_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")

# Headless frames of GP, the Arena and an arena of 0 to 400 zombies, with the game's types.
add_executable(frame_bench ${CMAKE_CURRENT_LIST_DIR}/frame_bench.cpp ${PROJECT_SOURCE_DIR}/app/game_types.cpp)
target_link_libraries(frame_bench PRIVATE outbreak_runtime outbreak_frame outbreak_ads outbreak_menus outbreak_story
  outbreak_enemies outbreak_weapons outbreak_impacts outbreak_runtime_render nlohmann_json::nlohmann_json benchmark::benchmark)
target_compile_definitions(frame_bench PRIVATE OUTBREAK_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")

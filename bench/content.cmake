# Loading a 10,000-object scene against a bare JSON parse of the same text.
add_executable(scene_load_bench ${CMAKE_CURRENT_LIST_DIR}/scene_load_bench.cpp)
target_link_libraries(scene_load_bench PRIVATE outbreak_runtime_content nlohmann_json::nlohmann_json benchmark::benchmark)

# Loading a 10,000-object scene against a bare JSON parse of the same text.
add_executable(scene_load_bench ${CMAKE_CURRENT_LIST_DIR}/scene_load_bench.cpp)
target_link_libraries(scene_load_bench PRIVATE outbreak_runtime_content nlohmann_json::nlohmann_json benchmark::benchmark)
# Loading, freeing and checking flat scenes of 25,000 to 200,000 roots: should grow linearly.
add_executable(scene_roots_bench ${CMAKE_CURRENT_LIST_DIR}/scene_roots_bench.cpp)
target_link_libraries(scene_roots_bench PRIVATE outbreak_runtime_content benchmark::benchmark)

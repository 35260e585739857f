# State machines, root motion, the clip player, and controllers from content.
outbreak_test(animation_test ${CMAKE_CURRENT_LIST_DIR}/animation_test.cpp)
target_link_libraries(animation_test PRIVATE outbreak_runtime_animation outbreak_runtime_content)

# Widgets and platform facilities.
outbreak_test(ui_test ${CMAKE_CURRENT_LIST_DIR}/ui_test.cpp)
target_link_libraries(ui_test PRIVATE outbreak_runtime_ui outbreak_runtime_scenario)
outbreak_test(platform_test ${CMAKE_CURRENT_LIST_DIR}/platform_test.cpp)
target_link_libraries(platform_test PRIVATE outbreak_runtime_platform)
# The pointer on the widgets (no window).
outbreak_test(ui_pointer_test ${CMAKE_CURRENT_LIST_DIR}/ui_pointer_test.cpp)
target_link_libraries(ui_pointer_test PRIVATE outbreak_runtime_ui)

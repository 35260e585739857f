# The cutscene player: tracks, signals, skipping, and cutscenes from content.
outbreak_test(cutscene_test ${CMAKE_CURRENT_LIST_DIR}/cutscene_test.cpp)
target_link_libraries(cutscene_test PRIVATE outbreak_runtime_cutscene outbreak_runtime_content)

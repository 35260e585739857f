# SDL events, built by hand, onto the game's input (no window needed).
outbreak_test(input_sdl_test ${CMAKE_CURRENT_LIST_DIR}/input_sdl_test.cpp)
target_link_libraries(input_sdl_test PRIVATE outbreak_runtime_input_sdl)

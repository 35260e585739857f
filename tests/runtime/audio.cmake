# Sound sources on the silent device.
outbreak_test(audio_test ${CMAKE_CURRENT_LIST_DIR}/audio_test.cpp)
target_link_libraries(audio_test PRIVATE outbreak_runtime_audio outbreak_runtime_content)

# Generated sounds, their placement and the SDL_mixer output (on SDL's dummy driver).
outbreak_test(audio_output_test ${CMAKE_CURRENT_LIST_DIR}/audio_output_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/procedural_clips_test.cpp)
target_link_libraries(audio_output_test PRIVATE outbreak_runtime_audio outbreak_runtime_ui outbreak_runtime_content)
target_compile_definitions(audio_output_test PRIVATE OUTBREAK_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
if(TARGET SDL2_mixer::SDL2_mixer)
  target_compile_definitions(audio_output_test PRIVATE OUTBREAK_HAVE_SDL_MIXER)
endif()

# The window and the renderer, off screen.
outbreak_test(render_test ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp ${PROJECT_SOURCE_DIR}/app/game_types.cpp)
target_link_libraries(render_test PRIVATE outbreak_runtime_window outbreak_runtime_render outbreak_runtime
  outbreak_frame outbreak_ads outbreak_menus outbreak_story outbreak_enemies outbreak_weapons outbreak_impacts SDL2::SDL2)
target_compile_definitions(render_test PRIVATE OUTBREAK_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")

# How objects look: meshes, textures, cameras and fog.
outbreak_test(render_look_test ${CMAKE_CURRENT_LIST_DIR}/render_look_test.cpp ${PROJECT_SOURCE_DIR}/app/game_types.cpp)
target_link_libraries(render_look_test PRIVATE outbreak_runtime_window outbreak_runtime_render outbreak_runtime
  outbreak_frame outbreak_ads outbreak_menus outbreak_story outbreak_enemies outbreak_weapons outbreak_impacts)

# Bodies and characters drawn between their physics steps (no window needed).
outbreak_test(drawn_poses_test ${CMAKE_CURRENT_LIST_DIR}/drawn_poses_test.cpp)
target_link_libraries(drawn_poses_test PRIVATE outbreak_runtime_render)

# The window's mouse capture and sound output, off screen.
outbreak_test(window_test ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp)
target_link_libraries(window_test PRIVATE outbreak_runtime_window outbreak_runtime_render)
if(TARGET SDL2_mixer::SDL2_mixer)
  target_compile_definitions(window_test PRIVATE OUTBREAK_HAVE_SDL_MIXER)
endif()

# Decal sheets: the frame a sheet shows and the sheets we paint (no window needed).
outbreak_test(decal_sheets_test ${CMAKE_CURRENT_LIST_DIR}/decal_sheets_test.cpp)
target_link_libraries(decal_sheets_test PRIVATE outbreak_runtime_render)

# The scene's and the interface's shaders in an OpenGL ES 3.0 context, as on a phone.
outbreak_test(gles_shaders_test ${CMAKE_CURRENT_LIST_DIR}/gles_shaders_test.cpp)
target_link_libraries(gles_shaders_test PRIVATE outbreak_runtime_ui_draw outbreak_runtime_render outbreak_runtime_window SDL2::SDL2)

# The virtual-camera rig.
outbreak_test(camera_rig_test ${CMAKE_CURRENT_LIST_DIR}/camera_rig_test.cpp)
target_link_libraries(camera_rig_test PRIVATE outbreak_runtime_camera_rig outbreak_runtime_content)

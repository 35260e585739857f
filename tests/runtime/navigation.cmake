# Navigation agents and mesh queries on a mesh built from test triangles.
outbreak_test(navigation_test ${CMAKE_CURRENT_LIST_DIR}/navigation_test.cpp)
target_link_libraries(navigation_test PRIVATE outbreak_runtime_navigation)
if(TARGET outbreak_runtime_physics)
  target_compile_definitions(navigation_test PRIVATE OUTBREAK_NAV_TEST_PHYSICS)
endif()

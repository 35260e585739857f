# Colliders, bodies, queries, events and the capsule mover.
outbreak_test(physics_test ${CMAKE_CURRENT_LIST_DIR}/physics_test.cpp)
target_link_libraries(physics_test PRIVATE outbreak_runtime_physics)

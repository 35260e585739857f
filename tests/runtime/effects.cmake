# Particle systems and lights.
outbreak_test(effects_test ${CMAKE_CURRENT_LIST_DIR}/effects_test.cpp)
target_link_libraries(effects_test PRIVATE outbreak_runtime_effects)

# Stored settings.
outbreak_test(settings_test ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp)
target_link_libraries(settings_test PRIVATE outbreak_runtime_settings SQLite::SQLite3)

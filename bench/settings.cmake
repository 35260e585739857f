# Stored settings: reads against a plain map, writes against bare SQLite.
add_executable(settings_bench ${CMAKE_CURRENT_LIST_DIR}/settings_bench.cpp)
target_link_libraries(settings_bench PRIVATE outbreak_runtime_settings SQLite::SQLite3
  benchmark::benchmark benchmark::benchmark_main)

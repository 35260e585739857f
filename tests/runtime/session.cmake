# The program's session: its context, and the frame its world runs.
outbreak_test(runtime_session_test ${CMAKE_CURRENT_LIST_DIR}/session_test.cpp)
target_link_libraries(runtime_session_test PRIVATE outbreak_runtime)
target_compile_definitions(runtime_session_test PRIVATE OUTBREAK_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")

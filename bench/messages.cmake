# quorvane-bench-messages: round trips of process messages through a real web process.
add_executable(quorvane-bench-messages ${CMAKE_CURRENT_LIST_DIR}/message_latency.cpp)
target_link_libraries(quorvane-bench-messages PRIVATE quorvane_engine_browser PkgConfig::WPE)
# The renderer module answers the page's cefQuery and focus changes.
add_dependencies(quorvane-bench-messages quorvane-helper)

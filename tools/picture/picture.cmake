# The small picture tool that makes the icon from a screen of the replay
# (scripts/screenshots.sh).
add_executable(crop_png ${CMAKE_CURRENT_LIST_DIR}/crop_png.cpp)
target_link_libraries(crop_png PRIVATE PNG::PNG)

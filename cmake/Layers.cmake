# ordel_layer(NAME [BELOW]): the static library ordel_NAME of the folder NAME, linked to the
# layer just below it. Its public include path is build/layers/NAME, which holds one link,
# NAME -> the source folder, so "NAME/File.h" resolves and nothing above it does.
function(ordel_layer name)
  set(view ${PROJECT_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${name} ${view}/${name} SYMBOLIC)

  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp)
  add_library(ordel_${name} STATIC ${sources})
  target_include_directories(ordel_${name} PUBLIC ${view})
  target_link_libraries(ordel_${name} PUBLIC Threads::Threads)
  foreach(below ${ARGN})
    target_link_libraries(ordel_${name} PUBLIC ordel_${below})
  endforeach()

  # Every object of the layer linked into one program with only the layers below it: a call
  # into a layer above is an undefined symbol here.
  set(check ${PROJECT_BINARY_DIR}/layers/${name}_link_check.cpp)
  file(CONFIGURE OUTPUT ${check} CONTENT "int main() { return 0; }\n")
  add_executable(ordel_${name}_link_check ${check})
  target_link_libraries(ordel_${name}_link_check PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,ordel_${name}>")
endfunction()

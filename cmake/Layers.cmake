# ordel_layer(NAME [USED...]): the static library ordel_NAME of the folder NAME, linked to the
# layers it uses. Each layer has a view, build/layers/NAME, which holds one link, NAME -> the
# source folder, so "NAME/File.h" resolves there and nothing else does. The layer's own sources
# are compiled with its view and those of the layers it names only: a header of a layer it does
# not name, above or beside it, is not found. A program or layer that links it sees its headers
# and, through them, those of the layers it uses.
function(ordel_layer name)
  set(view ${PROJECT_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${name} ${view}/${name} SYMBOLIC)

  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp)
  add_library(ordel_${name} STATIC ${sources})
  target_include_directories(ordel_${name} PUBLIC ${view})
  target_link_libraries(ordel_${name} PUBLIC Threads::Threads)
  foreach(used ${ARGN})
    target_include_directories(ordel_${name} PRIVATE ${PROJECT_BINARY_DIR}/layers/${used})
    target_link_libraries(ordel_${name} INTERFACE ordel_${used})
  endforeach()

  # Every object of the layer linked into one program with only the layers it uses and theirs: a
  # call into a layer above or beside it is an undefined symbol here.
  set(check ${PROJECT_BINARY_DIR}/layers/${name}_link_check.cpp)
  file(CONFIGURE OUTPUT ${check} CONTENT "int main() { return 0; }\n")
  add_executable(ordel_${name}_link_check ${check})
  target_link_libraries(ordel_${name}_link_check PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,ordel_${name}>")
endfunction()

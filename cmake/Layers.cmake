# ordel_include_rule(TARGET FOLDER [USED...]): the include rule of every library of the program.
# The view of FOLDER, build/layers/FOLDER, holds one link, FOLDER -> the source folder, so
# "FOLDER/File.h" resolves there and nothing else does. TARGET's own sources are compiled with
# its view and the views of the libraries USED only: a header of any other library, above or
# beside it, is not found. A program or library that links TARGET sees its headers and, through
# them, those of the libraries it uses.
function(ordel_include_rule target folder)
  set(view ${PROJECT_BINARY_DIR}/layers/${folder})
  cmake_path(GET folder PARENT_PATH parent)
  file(MAKE_DIRECTORY ${view}/${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  set_target_properties(${target} PROPERTIES ORDEL_VIEW ${view})
  target_include_directories(${target} PUBLIC ${view})
  foreach(used ${ARGN})
    get_target_property(used_view ${used} ORDEL_VIEW)
    target_include_directories(${target} PRIVATE ${used_view})
    target_link_libraries(${target} INTERFACE ${used})
  endforeach()
endfunction()

# ordel_layer(NAME [USED...]): the static library ordel_NAME of the folder NAME, without Qt, with
# the include rule above and linked to the layers USED (named without the prefix).
function(ordel_layer name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp)
  add_library(ordel_${name} STATIC ${sources})
  target_link_libraries(ordel_${name} PUBLIC Threads::Threads)
  list(TRANSFORM ARGN PREPEND ordel_ OUTPUT_VARIABLE used)
  ordel_include_rule(ordel_${name} ${name} ${used})

  # Every object of the layer linked into one program with only the layers it uses and theirs: a
  # call into a layer above or beside it is an undefined symbol here.
  set(check ${PROJECT_BINARY_DIR}/layers/${name}_link_check.cpp)
  file(CONFIGURE OUTPUT ${check} CONTENT "int main() { return 0; }\n")
  add_executable(ordel_${name}_link_check ${check})
  target_link_libraries(ordel_${name}_link_check PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,ordel_${name}>")
endfunction()

# The hardening Debian builds its packages with: checked buffer functions of the C library,
# stack protection, and a relocation table that is made read-only before the program starts.
# Left out under the sanitizers, which bring their own checks and replace the C library's.

if(ORDEL_SANITIZE STREQUAL "" AND NOT ORDEL_FUZZ)
  # The checked functions need the optimiser; an unoptimised build would only be warned.
  add_compile_options(-U_FORTIFY_SOURCE
                      $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>
                      -fstack-protector-strong)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

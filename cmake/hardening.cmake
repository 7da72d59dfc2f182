# The hardening Debian builds its packages with (see `dpkg-buildflags`):
# stack protection, checked string and memory calls, position-independent
# executables and a read-only, fully bound relocation table, for builds of
# one's own. The Debian package turns it off and takes the flags from
# dpkg-buildflags itself; the fuzz build leaves it out: it has the
# sanitizers instead.
option(MERVO_HARDENING "Build with Debian's hardening flags" ON)
if(MERVO_HARDENING)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong)
  # The checked calls need the optimiser: glibc warns without it, so a Debug
  # build (the sanitized one among them) goes without. A compiler that
  # defines the level already gets this one.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

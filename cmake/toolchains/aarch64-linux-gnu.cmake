# ARM64 Linux with Debian's cross compiler and the arm64 packages of the dependencies installed
# next to the host's (multiarch: headers in /usr/include, libraries in /usr/lib/aarch64-linux-gnu).
# Built programs, the tests among them, run through qemu; no binfmt registration is assumed.
# Packages that cannot be installed for both architectures come from a side folder given as
# CMAKE_PREFIX_PATH (scripts/setup-arm64 extracts them).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

find_program(ZR_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZR_QEMU_AARCH64})

# The host's tools (the tolua++ generator, javac, node), the target's libraries and headers.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# pkg-config sees the arm64 files only; the side folder's come first through CMAKE_PREFIX_PATH.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

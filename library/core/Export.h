#pragma once

// The library is built with hidden visibility (library/CMakeLists.txt): what
// it shows the programs that load it is marked here. That is the interface
// table's entry point and the shared globals under their own names, and
// nothing else: a helper of the library cannot be bound to by mistake, nor
// clash with a host's symbol of the same name.
#define TESSALINE_EXPORT __attribute__((visibility("default")))
// Around a block of declarations that are all exported.
#define TESSALINE_EXPORTED_BEGIN _Pragma("GCC visibility push(default)")
#define TESSALINE_EXPORTED_END _Pragma("GCC visibility pop")

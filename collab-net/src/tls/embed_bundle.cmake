# Writes the root bundle as a C++ source: -DIN=<pem file> -DOUT=<cpp file>. A missing bundle gives an
# empty one, so a build machine without it still builds (secure connections then need ZELTO_CA_FILE).
if(EXISTS "${IN}")
  file(READ "${IN}" hex HEX)
else()
  set(hex "")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp" "// Generated from ${IN} at build time.\n#include \"zelto/collab_net/tls/tls_roots.hpp\"\n\nnamespace zelto {\n\nnamespace {\nconst unsigned char kBuiltinRootsPem[] = {\n${bytes}0};\n}  // namespace\n\nstd::string_view tls_builtin_roots_pem() { return {reinterpret_cast<const char*>(kBuiltinRootsPem), sizeof kBuiltinRootsPem - 1}; }\n\n}  // namespace zelto\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")

#include "framework/U_Ansi.h"

#include <iconv.h>

#include <cerrno>

#include "platform/rtl/sysutils.h"

namespace {

// Converts with iconv; an input sequence the target lacks (or a malformed
// one) becomes `substituto` and the conversion goes on after it.
std::string Converte(std::string_view in, const char* de, const char* para, const char* substituto,
                     size_t passoInvalido) {
  iconv_t cd = iconv_open(para, de);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw rtl::Exception(std::string("iconv: ") + de + " -> " + para);
  std::string out;
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buf[256];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    const size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += substituto;
      const size_t skip = std::min(left, passoInvalido == 0 ? size_t{1} : passoInvalido);
      src += skip;
      left -= skip;
      if (passoInvalido == 0) {  // the rest of a UTF-8 sequence
        while (left > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80) ++src, --left;
      }
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string ParaAnsi(std::string_view utf8) { return Converte(utf8, "UTF-8", "WINDOWS-1252", "?", 0); }

std::string DeAnsi(std::string_view ansi) { return Converte(ansi, "WINDOWS-1252", "UTF-8", "?", 1); }

// Delphi's Format.
#include <cstdint>
#include <string>

#include "platform/rtl/floatrec.h"
#include "platform/rtl/sysutils.h"

namespace rtl {

namespace {

[[noreturn]] void Invalid(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

int64_t IntArg(const TVarRec& a, std::string_view format) {
  if (const auto* i = std::get_if<int64_t>(&a.v)) return *i;
  Invalid(format);
}

double FloatArg(const TVarRec& a, std::string_view format) {
  if (const auto* d = std::get_if<double>(&a.v)) return *d;
  Invalid(format);
}

void Pad(std::string& out, const std::string& text, int width, bool left) {
  const int len = Length(text);
  if (width > len && !left) out.append(static_cast<size_t>(width - len), ' ');
  out += text;
  if (width > len && left) out.append(static_cast<size_t>(width - len), ' ');
}

}  // namespace

std::string Format(std::string_view format, std::initializer_list<TVarRec> args, const TFormatSettings& fs) {
  const TVarRec* argv = args.begin();
  const int argc = static_cast<int>(args.size());
  int argIndex = 0;
  std::string out;
  out.reserve(format.size() + 16);
  auto takeArg = [&]() -> const TVarRec& {
    if (argIndex >= argc) Invalid(format);
    return argv[argIndex++];
  };
  size_t i = 0;
  const size_t n = format.size();
  while (i < n) {
    const char c = format[i++];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (i >= n) Invalid(format);
    if (format[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    auto readNumber = [&](int& value) -> bool {
      if (i < n && format[i] == '*') {
        ++i;
        value = static_cast<int>(IntArg(takeArg(), format));
        return true;
      }
      if (i >= n || format[i] < '0' || format[i] > '9') return false;
      value = 0;
      while (i < n && format[i] >= '0' && format[i] <= '9') value = value * 10 + (format[i++] - '0');
      return true;
    };
    // [index:][-][width][.prec]type
    int number = -1;
    bool haveNumber = readNumber(number);
    if (haveNumber && i < n && format[i] == ':') {
      ++i;
      argIndex = number;
      haveNumber = false;
      number = -1;
    }
    bool left = false;
    if (!haveNumber && i < n && format[i] == '-') {
      left = true;
      ++i;
    }
    int width = 0;
    if (haveNumber)
      width = number;
    else
      readNumber(width);
    int prec = -1;
    if (i < n && format[i] == '.') {
      ++i;
      if (!readNumber(prec)) prec = 0;
    }
    if (i >= n) Invalid(format);
    const char type = static_cast<char>(format[i++] | 0x20);
    std::string text;
    switch (type) {
      case 'd': {
        const int64_t v = IntArg(takeArg(), format);
        std::string digits = IntToStr(v);
        if (v < 0) digits.erase(0, 1);
        if (prec > static_cast<int>(digits.size())) digits.insert(0, static_cast<size_t>(prec) - digits.size(), '0');
        text = (v < 0 ? "-" : "") + digits;
        break;
      }
      case 'u': {
        const int64_t v = IntArg(takeArg(), format);
        const uint64_t u = (v < 0 && v >= INT32_MIN) ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v);
        text = std::to_string(u);
        if (prec > static_cast<int>(text.size())) text.insert(0, static_cast<size_t>(prec) - text.size(), '0');
        break;
      }
      case 'x': {
        const int64_t v = IntArg(takeArg(), format);
        const int64_t h = (v < 0 && v >= INT32_MIN) ? static_cast<int64_t>(static_cast<uint32_t>(v)) : v;
        text = IntToHex(h, prec < 0 ? 0 : prec);
        break;
      }
      case 'e':
        text = detail::FloatToText(FloatArg(takeArg(), format), ffExponent, prec < 0 ? 15 : prec, 3, fs);
        break;
      case 'f':
        text = detail::FloatToText(FloatArg(takeArg(), format), ffFixed, 18, prec < 0 ? 2 : prec, fs);
        break;
      case 'g':
        text = detail::FloatToText(FloatArg(takeArg(), format), ffGeneral, prec < 0 ? 15 : prec, 3, fs);
        break;
      case 'n':
        text = detail::FloatToText(FloatArg(takeArg(), format), ffNumber, 18, prec < 0 ? 2 : prec, fs);
        break;
      case 'm':
        text = detail::FloatToText(FloatArg(takeArg(), format), ffCurrency, 18,
                                   prec < 0 ? fs.CurrencyDecimals : prec, fs);
        break;
      case 's': {
        const TVarRec& a = takeArg();
        const auto* s = std::get_if<std::string>(&a.v);
        if (s == nullptr) Invalid(format);
        text = prec >= 0 ? Copy(*s, 1, prec) : *s;
        break;
      }
      default:
        Invalid(format);
    }
    Pad(out, text, width, left);
  }
  return out;
}

std::string Format(std::string_view format, std::initializer_list<TVarRec> args) {
  return Format(format, args, FormatSettings);
}

}  // namespace rtl

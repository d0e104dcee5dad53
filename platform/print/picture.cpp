/*
 * Turns JPEG or BMP bytes into packed RGB rows, top to bottom, and can write such pixels back as a
 * JPEG. LoadFromFile reads the file whole and passes it to LoadFromBytes, which picks the decoder
 * by the leading bytes and not by the file name. The decoders fill a separate Decoded, and the
 * picture's fields change only once decoding has succeeded. JPEG errors leave libjpeg by longjmp,
 * come back as false with a message, and become exceptions only in the C++ callers.
 */
#include "platform/print/picture.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"

namespace prn {
namespace {

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// ---- JPEG ---------------------------------------------------------------

struct JpegError {
  // Must stay the first member: libjpeg is given only its address, and JpegFail casts that back to
  // the whole JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit never return, so this jumps back to the setjmp of the running
// decode or encode. The message is formatted first, while cinfo still holds the error's details.
void JpegFail(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Drops warnings and trace messages, which libjpeg would otherwise print on stderr; only fatal
// errors stop a decode.
void JpegSilence(j_common_ptr, int) {}

// Plain C state only between setjmp and longjmp: no object with a destructor
// lives in this frame.
bool DecodeJpegInto(const unsigned char* data, unsigned long size, uint8_t* out, size_t outSize, int* w, int* h,
                    char* message) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegSilence;
  err.message[0] = 0;
  // Zero on the direct call; a jump from JpegFail comes back here with 1 and takes the failure
  // path.
  if (setjmp(err.jump)) {
    // The caller's buffer must hold JMSG_LENGTH_MAX characters, as those in DecodeJpeg and
    // SaveToJpeg do.
    std::strcpy(message, err.message);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  // Has to be set after the header is read, which picks a default, and before decompression
  // starts. It makes greyscale files also yield the 3 bytes a pixel that the stride counts on.
  cinfo.out_color_space = JCS_RGB;
  jpeg_calc_output_dimensions(&cinfo);
  *w = static_cast<int>(cinfo.output_width);
  *h = static_cast<int>(cinfo.output_height);
  const size_t stride = static_cast<size_t>(cinfo.output_width) * 3;
  if (out == nullptr || outSize < stride * cinfo.output_height) {
    jpeg_destroy_decompress(&cinfo);  // only the size was asked
    return true;
  }
  jpeg_start_decompress(&cinfo);
  // libjpeg advances output_scanline itself as rows are read, so it serves as both loop counter
  // and row index.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Plain C state only between setjmp and longjmp.
bool EncodeJpeg(const uint8_t* pixels, int width, int height, int quality, unsigned char** out, unsigned long* size,
                char* message) {
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.message[0] = 0;
  if (setjmp(err.jump)) {
    std::strcpy(message, err.message);
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // With *out null and *size 0, libjpeg allocates the buffer with malloc; after a successful
  // finish both describe the complete JPEG and the caller frees it.
  jpeg_mem_dest(&cinfo, out, size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Needs in_color_space already set, and would overwrite a quality chosen before it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = static_cast<size_t>(width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    // The cast only suits libjpeg's non-const row type; the pixels are read, not changed.
    JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * cinfo.next_scanline);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// Decodes in two passes over the same bytes: the first, without a buffer, learns the size, and the
// second fills a buffer made to fit.
Decoded DecodeJpeg(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  char message[JMSG_LENGTH_MAX] = {0};
  Decoded d;
  if (!DecodeJpegInto(data, bytes.size(), nullptr, 0, &d.width, &d.height, message))
    throw EPrinter(std::string("Imagem JPEG inválida: ") + message);
  // Checked before the buffer is allocated, in 64 bits so the product cannot overflow: 10000 x
  // 10000 still passes, 10001 x 10000 does not.
  if (d.width <= 0 || d.height <= 0 || static_cast<long long>(d.width) * d.height > 100000000LL)
    throw EPrinter("Imagem JPEG inválida: tamanho");
  d.rgb.resize(static_cast<size_t>(d.width) * static_cast<size_t>(d.height) * 3);
  if (!DecodeJpegInto(data, bytes.size(), d.rgb.data(), d.rgb.size(), &d.width, &d.height, message))
    throw EPrinter(std::string("Imagem JPEG inválida: ") + message);
  return d;
}

// ---- BMP -----------------------------------------------------------------

uint32_t U32(std::string_view b, size_t at) {
  // Little-endian, lowest byte first: 36 00 00 00 in hex gives 54. The casts to unsigned char keep
  // bytes from 0x80 up from being sign-extended. The caller must ensure that at + 3 is inside the
  // data.
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

Decoded DecodeBmp(std::string_view b) {
  auto bad = [](const char* why) { return EPrinter(std::string("Imagem BMP inválida: ") + why); };
  // The 14-byte file header plus the smallest accepted info header of 40; every fixed field read
  // below lies within it.
  if (b.size() < 54) throw bad("cabeçalho");
  const uint32_t dataOffset = U32(b, 10);
  const uint32_t headerSize = U32(b, 14);
  if (headerSize < 40 || 14 + static_cast<size_t>(headerSize) > b.size()) throw bad("cabeçalho");
  const auto width = static_cast<int32_t>(U32(b, 18));
  const auto rawHeight = static_cast<int32_t>(U32(b, 22));
  const uint16_t bpp = U16(b, 28);
  const uint32_t compression = U32(b, 30);
  uint32_t colours = U32(b, 46);
  if (compression != 0 && !(compression == 3 && bpp == 32)) throw bad("compressão");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) throw bad("profundidade de cor");
  // A negative height marks rows stored top down. INT32_MIN is refused because it has no positive
  // counterpart to negate to.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) throw bad("tamanho");
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  if (static_cast<long long>(width) * height > 100000000LL) throw bad("tamanho");
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, which round up to
  // 16 bytes.
  const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  // The offset is tested first so that the subtraction cannot wrap below zero.
  if (dataOffset > b.size() || stride * static_cast<size_t>(height) > b.size() - dataOffset) throw bad("dados");
  // Palette for 1/4/8 bits: BGRA entries after the header.
  const size_t paletteAt = 14 + headerSize;
  if (bpp <= 8) {
    // Zero means a full palette, and a larger count is cut to what the depth can index: at 4 bits,
    // both 0 and 300 become 16.
    if (colours == 0 || colours > (1u << bpp)) colours = 1u << bpp;
    // The palette must end before the pixels, whose offset is already known to lie within the
    // data, so palette reads need no further check.
    if (paletteAt + colours * 4 > dataOffset) throw bad("paleta");
  }
  Decoded d;
  d.width = width;
  d.height = height;
  d.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    // Bottom-up files are flipped here: with height 3, output row 0 comes from stored row 2.
    const size_t srcRow = dataOffset + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
    uint8_t* dst = d.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    for (int x = 0; x < width; ++x) {
      uint8_t r, g, bl;
      if (bpp >= 24) {
        const size_t at = srcRow + static_cast<size_t>(x) * (bpp / 8);
        bl = static_cast<uint8_t>(b[at]);
        g = static_cast<uint8_t>(b[at + 1]);
        r = static_cast<uint8_t>(b[at + 2]);
      } else {
        const size_t bit = static_cast<size_t>(x) * bpp;
        const auto byte = static_cast<unsigned char>(b[srcRow + bit / 8]);
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8, so it
        // takes byte 1 with shift 4, and x = 3 takes the same byte with shift 0.
        const unsigned shift = 8 - bpp - static_cast<unsigned>(bit % 8);
        unsigned index = (byte >> shift) & ((1u << bpp) - 1);
        // A short palette can leave indexes without an entry; these take the first colour.
        if (index >= colours) index = 0;
        const size_t at = paletteAt + index * 4;
        bl = static_cast<uint8_t>(b[at]);
        g = static_cast<uint8_t>(b[at + 1]);
        r = static_cast<uint8_t>(b[at + 2]);
      }
      dst[x * 3] = r;
      dst[x * 3 + 1] = g;
      dst[x * 3 + 2] = bl;
    }
  }
  return d;
}

}  // namespace

void TPicture::LoadFromBytes(std::string_view bytes) {
  Decoded d;
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8)
    d = DecodeJpeg(bytes);
  else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
    d = DecodeBmp(bytes);
  else
    throw EPrinter("Formato de imagem não suportado");
  width_ = d.width;
  height_ = d.height;
  rgb_ = std::move(d.rgb);
}

void TPicture::LoadFromFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw rtl::EInOutError("Não foi possível abrir \"" + path + "\"");
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(), so only a real read error raises here.
  if (f.bad()) throw rtl::EInOutError("Erro ao ler \"" + path + "\"");
  LoadFromBytes(bytes);
}

std::string TPicture::SaveToJpeg(int quality) const {
  unsigned char* out = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {0};
  // An empty picture is refused by libjpeg for its zero size, and so ends in the exception below.
  const bool ok = EncodeJpeg(rgb_.data(), width_, height_, quality, &out, &size, message);
  std::string bytes;
  if (ok && out != nullptr) bytes.assign(reinterpret_cast<const char*>(out), size);
  std::free(out);
  if (!ok) throw rtl::Exception(std::string("JPEG error: ") + message);
  return bytes;
}

void TPicture::Clear() {
  // Zero sizes are what Empty tests, so PdfDoc::Image skips a cleared picture.
  width_ = height_ = 0;
  rgb_.clear();
}

}  // namespace prn

// A picture for the listing reports (the company logo): JPEG or BMP, kept
// as 8-bit RGB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/classes.h"

namespace prn {

class TPicture : public rtl::TObject {
 public:
  RTL_CLASSNAME(TPicture)
  // JPEG (through libjpeg) or BMP (uncompressed 24/32-bit, or 1/4/8-bit with
  // a palette); rtl::EInOutError when unreadable, EPrinter when the data is
  // not a picture of those kinds. A failed load leaves the picture as it was.
  void LoadFromFile(const std::string& path);
  void LoadFromBytes(std::string_view bytes);
  void Clear();
  // The pixels as a JPEG file's bytes (libjpeg, quality 0..100);
  // rtl::Exception "JPEG error: ..." when libjpeg refuses.
  std::string SaveToJpeg(int quality) const;
  bool Empty() const { return width_ == 0 || height_ == 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Rgb() const { return rgb_; }  // rows top to bottom, 3 bytes a pixel

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgb_;
};

}  // namespace prn

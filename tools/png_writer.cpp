/*
 * Writes an 8-bit RGBA image as a non-interlaced PNG through libpng's high-level write. It builds
 * a table of row pointers into the caller's tightly packed buffer (4 × width bytes per row)
 * instead of copying pixels. It returns false if the file cannot be opened or libpng fails.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

bool WriteRgbaPng(const std::string& path, const std::uint8_t* rgba, int width, int height) {
  // The deleter is fclose, so the file is closed on every return, including the libpng error path.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // The info struct is made only if the write struct was; checking info alone covers both
  // failures.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_const_bytep> rows(static_cast<std::size_t>(height));
  // Row y starts y × width × 4 bytes into the buffer; size_t arithmetic keeps large images from
  // overflowing int.
  for (int y = 0; y < height; ++y) rows[y] = rgba + std::size_t(y) * std::size_t(width) * 4;
  // libpng reports errors by longjmp back to here, where the structs are freed and false returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // png_set_rows takes non-const rows; with PNG_TRANSFORM_IDENTITY the write only reads the
  // pixels.
  png_set_rows(png, info, const_cast<png_bytepp>(rows.data()));
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

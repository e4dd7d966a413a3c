// PngReader - reads an 8-bit RGB or RGBA PNG file into pixels, for checking what a program saved; test thread.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orvane {
namespace testing {

/// Non-interlaced, 8 bits per channel, colour type 2 (RGB) or 6 (RGBA): what OGRE's STBI codec writes.
struct PngImage {
  // Both stay 0 until a header is read, and may be set even when error is not empty, so check
  // error first.
  int width = 0;
  int height = 0;
  /// Three bytes a pixel, top row first.
  std::vector<unsigned char> rgb;
  /// Empty when the file could not be read; then why.
  std::string error;

  // x and y must lie inside the image. The cast makes the product size_t, so a large image does
  // not overflow int.
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

inline std::uint32_t readBigEndian(const unsigned char* bytes) {
  // The casts come before the shifts because a byte promotes to int, where a high byte shifted by
  // 24 would not fit. Bytes 0, 0, 7, 128 give 1920.
  return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
}

inline int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  // Ties go to a, then b. With a 10, b 20 and c 15, p is 15 and the distances are 5, 5 and 0, so c
  // is chosen.
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

inline PngImage readPng(const std::string& path) {
  PngImage image;
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields no bytes and is refused by the size check below.
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 8 || file[1] != 'P' || file[2] != 'N' || file[3] != 'G') {
    image.error = "not a PNG file";
    return image;
  }
  std::vector<unsigned char> compressed;
  int colourType = -1, depth = 0, interlace = 0;
  // A chunk takes 12 bytes besides its data: length, type and a trailing checksum.
  for (size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = readBigEndian(&file[at]);
    const std::string type(file.begin() + at + 4, file.begin() + at + 8);
    const unsigned char* data = &file[at + 8];
    if (at + 12 + length > file.size()) break;
    if (type == "IHDR") {
      image.width = static_cast<int>(readBigEndian(data));
      image.height = static_cast<int>(readBigEndian(data + 4));
      depth = data[8];
      colourType = data[9];
      interlace = data[12];
    } else if (type == "IDAT") {
      // The chunks together hold one zlib stream, so they are joined before inflating.
      compressed.insert(compressed.end(), data, data + length);
    }
    at += 12 + length;
  }
  const int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : 0;
  if (depth != 8 || !channels || interlace || image.width <= 0 || image.height <= 0) {
    image.error = "not an 8-bit RGB or RGBA non-interlaced PNG";
    return image;
  }
  const size_t stride = static_cast<size_t>(image.width) * channels;
  // Each row is preceded by its filter byte, hence stride + 1.
  std::vector<unsigned char> raw((stride + 1) * image.height);
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, compressed.data(), compressed.size()) != Z_OK || rawSize != raw.size()) {
    image.error = "the image data does not inflate to its size";
    return image;
  }
  // The row above the first counts as zeros.
  std::vector<unsigned char> previous(stride, 0), row(stride);
  image.rgb.reserve(static_cast<size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char filter = raw[y * (stride + 1)];
    const unsigned char* line = &raw[y * (stride + 1) + 1];
    for (size_t i = 0; i < stride; ++i) {
      // The neighbours are bytes already restored, a whole pixel apart, so the row must be rebuilt
      // from left to right.
      const int a = i >= size_t(channels) ? row[i - channels] : 0, b = previous[i],
                c = i >= size_t(channels) ? previous[i - channels] : 0;
      const int predictor = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? paeth(a, b, c)
                                          : 0;
      // The sum wraps modulo 256: 200 + 100 gives 44.
      row[i] = static_cast<unsigned char>(line[i] + predictor);
    }
    // Copies three bytes a pixel, which drops alpha.
    for (int x = 0; x < image.width; ++x) image.rgb.insert(image.rgb.end(), &row[x * channels], &row[x * channels] + 3);
    previous.swap(row);
  }
  return image;
}

}  // namespace testing
}  // namespace orvane
